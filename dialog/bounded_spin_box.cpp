#include "dialog/bounded_spin_box.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The number part of the box's text: without prefix, suffix and surrounding blanks.
QString NumberPart(QString text, const QString& prefix, const QString& suffix)
{
    if (!prefix.isEmpty() && text.startsWith(prefix))
        text.remove(0, prefix.size());
    if (!suffix.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
    return text.trimmed();
}

// A sign and digits, or the start of them: what typing a whole number passes through.
bool IsTypedNumber(const QString& number)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]*$"));
    return pattern.match(number).hasMatch();
}

}  // namespace

QValidator::State BoundedSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    // Beyond the range, but only on its way to the nearer bound: fixup brings it there.
    return IsTypedNumber(NumberPart(text, prefix(), suffix())) ? QValidator::Intermediate
                                                               : QValidator::Invalid;
}

void BoundedSpinBox::fixup(QString& text) const
{
    QSpinBox::fixup(text);
    const QString number = NumberPart(text, prefix(), suffix());
    if (!IsTypedNumber(number) || !number.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return;  // nothing typed yet: the box keeps its correction of an empty text
    bool ok = false;
    long long value = number.toLongLong(&ok);
    if (!ok)  // more digits than any integer holds: beyond either bound
        value = number.startsWith(QLatin1Char('-')) ? std::numeric_limits<long long>::min()
                                                    : std::numeric_limits<long long>::max();
    const long long bounded = std::clamp<long long>(value, minimum(), maximum());
    text = prefix() + textFromValue(int(bounded)) + suffix();
}
