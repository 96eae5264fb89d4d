/*
 * Turns the snapshot switches of a command line into SnapshotOptions, or into the message for the
 * first thing wrong. ParseSnapshotOptions walks every argument and takes the one after each of its
 * three switches as that switch's value. It hands sizes to ParseSize and times to ParseNow. A
 * switch given twice keeps its last value, and without --snapshot it fails whatever else was
 * given.
 */
#include "host/snapshot_options.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace {

// Large enough for any screen, small enough that a typing error does not ask for gigabytes.
constexpr int kMaxSnapshotSide = 16384;

std::optional<QSize> ParseSize(const std::string& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(text.c_str()));
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    // The pattern allows up to five digits a side, so this range check decides: "1920x1080"
    // passes, while "20000x10" and "0x10" fail.
    if (width < 1 || height < 1 || width > kMaxSnapshotSide || height > kMaxSnapshotSide)
        return std::nullopt;
    return QSize(width, height);
}

std::optional<DateTime> ParseNow(const std::string& text)
{
    const QDateTime parsed = QDateTime::fromString(QString::fromLocal8Bit(text.c_str()),
                                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!parsed.isValid())
        return std::nullopt;
    return DateTimeFromQt(parsed);
}

}  // namespace

std::variant<SnapshotOptions, std::string> ParseSnapshotOptions(
    const std::vector<std::string>& arguments)
{
    SnapshotOptions options;
    bool haveOutput = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only these exact, case-sensitive spellings count; every other argument is skipped, so
        // the whole command line may be passed in.
        const bool known = argument == "--snapshot" || argument == "--size" || argument == "--now";
        if (!known)
            continue;
        if (i + 1 >= arguments.size())
            return argument + " needs a value";
        // The value is consumed here, so in "--snapshot --size" the path becomes "--size" rather
        // than a second switch being read.
        const std::string& value = arguments[++i];
        if (argument == "--snapshot") {
            if (value.empty())
                return std::string("--snapshot needs a file name");
            options.outputPath = value;
            haveOutput = true;
        } else if (argument == "--size") {
            options.size = ParseSize(value);
            if (!options.size)
                return "--size wants WIDTHxHEIGHT with each side 1 to " +
                       std::to_string(kMaxSnapshotSide) + ", not \"" + value + "\"";
        } else {
            options.now = ParseNow(value);
            if (!options.now)
                return "--now wants YYYY-MM-DDTHH:MM:SS, not \"" + value + "\"";
        }
    }
    if (!haveOutput)
        return std::string("--snapshot needs a file name");
    return options;
}
