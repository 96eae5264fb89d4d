/*
 * Builds the font-and-effect dialog and the helpers that translate between a label font and Qt
 * fonts. Values move one way at a time: showValues fills every control from font_ and effect_
 * under the showing_ guard, and any control change runs readControls, which reads every control
 * back into them. Both end in refreshSample, which hands the values to the owned StyledLabel that
 * SampleView paints. The font and texture buttons replace part of the values through the
 * replaceable choosers and then show everything again.
 */
#include "dialog/font_effect_dialog.h"

#include "dialog/bounded_spin_box.h"
#include "dialog/colour_combo.h"
#include "label_style/colours.h"
#include "pictures/picture_loader.h"
#include "styled_text/font_substitution.h"
#include "styled_text/styled_label.h"
#include "styled_text/text_effect_renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the sample label centred, scaled down when the style is larger than the view.
class SampleView : public QWidget {
public:
    // Holds a reference to the dialog's label, not a copy, so each repaint shows the image the
    // label has at that moment.
    explicit SampleView(const StyledLabel& label, QWidget* parent) : QWidget(parent), label_(label)
    {
        setMinimumSize(440, 130);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = rect();
        // A light checkerboard shows what opacity and blur let through.
        const QColor light(255, 255, 255), dark(232, 232, 232);
        // Tiles 8-pixel squares. Because x and y are multiples of 8, (x + y) / 8 is column plus
        // row and alternates: the square at x=8, y=0 is dark, and the one at x=8, y=8 is light.
        for (int y = 0; y < area.height(); y += 8)
            for (int x = 0; x < area.width(); x += 8)
                painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? dark : light);
        painter.setPen(palette().color(QPalette::Mid));
        // Adjusted by -1 so the right and bottom edges of the frame fall inside the widget.
        painter.drawRect(area.adjusted(0, 0, -1, -1));

        const QImage& image = label_.image();
        if (image.isNull())
            return;
        const QRect inner = area.adjusted(4, 4, -4, -4);
        // Works in logical pixels: an image of 800x200 device pixels at ratio 2 counts as 400x100.
        QSize size = image.size() / image.devicePixelRatio();
        // Only shrinks, never enlarges. At the minimum size inner is 432x122, so an 864x100 image
        // becomes 432x50, while a 200x50 one stays as it is.
        if (size.width() > inner.width() || size.height() > inner.height())
            size.scale(inner.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(inner.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }

private:
    const StyledLabel& label_;
};

// Spin box with its range and suffix, named so it can be found by object name.
QSpinBox* RangeBox(const char* name, int minimum, int maximum, const QString& suffix = QString())
{
    auto* box = new BoundedSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setSuffix(suffix);
    return box;
}

// Checkable group box whose check state stands for its section's Enabled flag; unchecking it
// disables its children.
QGroupBox* SwitchGroup(const char* name, const QString& title)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(QString::fromLatin1(name));
    group->setCheckable(true);
    return group;
}

ColourCombo* NamedColourCombo(const char* name)
{
    auto* combo = new ColourCombo;
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// File-dialog filter built from the loader's extensions: extensions a and b give 图片 (*.a *.b).
QString PictureFilter()
{
    QStringList patterns;
    for (const char* extension : PictureExtensions())
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension);
    return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

}  // namespace

QStringList FaceNameChoices(const QString& storedName)
{
    QStringList names = ChineseFaceNames();
    // Families are added in database order, skipping private families and any already listed; this
    // check is case-sensitive, unlike the stored-name check below.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && !names.contains(family))
            names << family;
    // An empty stored name adds nothing, and a name that matches an entry in any case is not added
    // again, so showValues can find it with a case-insensitive match.
    if (!storedName.isEmpty() && !names.contains(storedName, Qt::CaseInsensitive))
        names.prepend(storedName);
    return names;
}

QFont ToQFont(const LabelFont& font)
{
    QFont qfont = LabelQFont(font);
    // Sizes below 1 point, such as a stored 0, become 1, so QFont always gets a positive point
    // size.
    qfont.setPointSize(std::max(1, font.Size));
    return qfont;
}

QFont FontDialogStart(const LabelFont& font)
{
    const QFont wanted = ToQFont(font);
    const QString family = wanted.family();
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty())  // not installed: the dialog shows what it finds for it
        return wanted;
    // Bold is a face's weight, italic its slant; a face that differs in bold is a worse match
    // than one that differs in italic, which Qt slants itself where a family has no italic.
    const auto mismatch = [&](const QString& style) {
        // Scores 0 to 3: 2 for a bold mismatch plus 1 for an italic one. A face counts as bold
        // from DemiBold weight up.
        const bool bold = QFontDatabase::weight(family, style) >= QFont::DemiBold;
        const bool italic = QFontDatabase::italic(family, style);
        return 2 * int(bold != font.Style.bold) + int(italic != font.Style.italic);
    };
    // min_element keeps the first of equal scores. Wanting bold italic from Regular and Bold faces
    // scores them 3 and 1, so Bold is picked; wanting italic alone scores them 1 and 3, so Regular
    // is picked.
    const QString nearest = *std::min_element(
        styles.begin(), styles.end(),
        [&](const QString& a, const QString& b) { return mismatch(a) < mismatch(b); });
    QFont start = QFontDatabase::font(family, nearest, wanted.pointSize());
    // Underline and strike-out are not faces, so they are set on the font after the face is
    // picked.
    start.setUnderline(font.Style.underline);
    start.setStrikeOut(font.Style.strikeOut);
    return start;
}

LabelFont FromQFont(const QFont& font, const LabelFont& previous, const QFont& offered)
{
    LabelFont result = previous;
    // The dialog names a family that more than one foundry makes "family [foundry]"; the
    // settings keep the face name alone.
    QString family = font.family();
    // bracket > 0 leaves a name that starts with the bracket intact; "Name [Maker]" becomes
    // "Name".
    if (const qsizetype bracket = family.lastIndexOf(QStringLiteral(" ["));
        bracket > 0 && family.endsWith(QLatin1Char(']')))
        family.truncate(bracket);
    const QString drawnWith = SubstituteFontFamily(QString::fromStdString(previous.Name));
    // Compares with the family the stored name is drawn with, not with the name itself, so
    // choosing that same family again leaves the stored name untouched.
    if (family.compare(drawnWith, Qt::CaseInsensitive) != 0) {
        result.Name = family.toStdString();
        // A changed family that some face name is drawn with is stored under that face name;
        // otherwise the family itself is stored.
        for (const FontSubstitution& entry : FontSubstitutions()) {
            if (family.compare(QString::fromUtf8(entry.family), Qt::CaseInsensitive) == 0) {
                result.Name = entry.faceName;
                break;
            }
        }
    }
    // A font sized in pixels is converted at 96 pixels per inch with integer division: 16 px gives
    // 12 points, and 1 px gives 0, which becomes 1.
    if (font.pointSize() > 0)
        result.Size = font.pointSize();
    else if (font.pixelSize() > 0)
        result.Size = std::max(1, font.pixelSize() * 72 / 96);
    // A flag the user changed in the dialog (chosen differs from shown) wins; otherwise the
    // previous value stays. With previous italic, offered upright because the family lacks italic,
    // and chosen upright, italic stays on.
    const auto flag = [](bool chosen, bool shown, bool kept) {
        return chosen != shown ? chosen : kept;
    };
    result.Style = {flag(font.bold(), offered.bold(), previous.Style.bold),
                    flag(font.italic(), offered.italic(), previous.Style.italic),
                    flag(font.underline(), offered.underline(), previous.Style.underline),
                    flag(font.strikeOut(), offered.strikeOut(), previous.Style.strikeOut)};
    return result;
}

FontEffectDialog::FontEffectDialog(QWidget* parent)
    : QDialog(parent),
      sample_(std::make_unique<StyledLabel>()),
      fontChooser_([](const QFont& initial, QWidget* owner) -> std::optional<QFont> {
          bool ok = false;
          const QFont chosen = QFontDialog::getFont(&ok, initial, owner, QStringLiteral("字体"));
          if (!ok)
              return std::nullopt;
          return chosen;
      }),
      pictureChooser_([](QWidget* owner) {
          return QFileDialog::getOpenFileName(owner, QStringLiteral("载入纹理图片"), QString(),
                                              PictureFilter());
      }),
      report_([](const QString& text) {
          QMessageBox::critical(nullptr, QStringLiteral("字体与效果"), text);
      })
{
    setObjectName(QStringLiteral("AAFontDialog"));
    setWindowTitle(QStringLiteral("字体与效果"));
    // The sample gets its text, font and effect before the controls exist. buildControls must run
    // before showValues, because showValues writes to the controls.
    sample_->setText(QStringLiteral("Tarnik计时器屏保"));
    sample_->setFont(font_);
    sample_->setEffect(effect_);
    buildControls();
    showValues();
}

FontEffectDialog::~FontEffectDialog() = default;

void FontEffectDialog::buildControls()
{
    sampleView_ = new SampleView(*sample_, this);
    sampleView_->setObjectName(QStringLiteral("sample"));

    // The face by the name the settings keep (宋体, not the family drawn for it); the system's font
    // dialog behind "字体..." offers size, underline and strike-out, and lists families only.
    fontName_ = new QComboBox;
    fontName_->setObjectName(QStringLiteral("fontName"));
    fontName_->setMinimumContentsLength(12);
    fontName_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* fontButton = new QPushButton(QStringLiteral("字体..."));
    fontButton->setObjectName(QStringLiteral("fontButton"));
    // Not auto-default, so focusing it does not make it the button that Enter presses.
    fontButton->setAutoDefault(false);
    fontDescription_ = new QLabel;
    fontDescription_->setObjectName(QStringLiteral("fontDescription"));
    // Bold and italic of their own: the system's font dialog offers only the faces a family has,
    // and the Chinese families have no italic one.
    bold_ = new QCheckBox(QStringLiteral("粗体"));
    bold_->setObjectName(QStringLiteral("bold"));
    italic_ = new QCheckBox(QStringLiteral("斜体"));
    italic_->setObjectName(QStringLiteral("italic"));
    fontColour_ = NamedColourCombo("fontColour");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontName_);
    fontRow->addWidget(fontButton);
    fontRow->addWidget(fontDescription_, 1);
    fontRow->addWidget(bold_);
    fontRow->addWidget(italic_);
    fontRow->addWidget(new QLabel(QStringLiteral("颜色")));
    fontRow->addWidget(fontColour_);

    auto* text = new QGroupBox(QStringLiteral("文字"));
    // Each range fits its stored field, which keeps the narrowing casts in readControls lossless:
    // at most 0 to 255 for the uint8_t fields, -360 to 360 for the int16_t angle and -20 to 20 for
    // the int8_t offsets.
    alpha_ = RangeBox("alpha", 0, 100, QStringLiteral(" %"));
    blur_ = RangeBox("blur", 0, 100);
    noise_ = RangeBox("noise", 0, 255);
    spray_ = RangeBox("spray", 0, 255);
    angle_ = RangeBox("angle", -360, 360, QStringLiteral("°"));
    outline_ = new QCheckBox(QStringLiteral("空心"));
    outline_->setObjectName(QStringLiteral("outline"));
    horzMirror_ = new QCheckBox(QStringLiteral("水平镜像"));
    horzMirror_->setObjectName(QStringLiteral("horzMirror"));
    vertMirror_ = new QCheckBox(QStringLiteral("垂直镜像"));
    vertMirror_->setObjectName(QStringLiteral("vertMirror"));
    auto* textForm = new QFormLayout(text);
    textForm->addRow(QStringLiteral("不透明度"), alpha_);
    textForm->addRow(QStringLiteral("模糊"), blur_);
    textForm->addRow(QStringLiteral("噪点"), noise_);
    textForm->addRow(QStringLiteral("喷溅"), spray_);
    textForm->addRow(QStringLiteral("旋转"), angle_);
    auto* switches = new QHBoxLayout;
    switches->addWidget(outline_);
    switches->addWidget(horzMirror_);
    switches->addWidget(vertMirror_);
    textForm->addRow(switches);

    shadow_ = SwitchGroup("shadow", QStringLiteral("阴影"));
    shadowColour_ = NamedColourCombo("shadowColour");
    shadowAlpha_ = RangeBox("shadowAlpha", 0, 100, QStringLiteral(" %"));
    shadowBlur_ = RangeBox("shadowBlur", 0, 100);
    shadowOffsetX_ = RangeBox("shadowOffsetX", -20, 20);
    shadowOffsetY_ = RangeBox("shadowOffsetY", -20, 20);
    auto* shadowForm = new QFormLayout(shadow_);
    shadowForm->addRow(QStringLiteral("颜色"), shadowColour_);
    shadowForm->addRow(QStringLiteral("不透明度"), shadowAlpha_);
    shadowForm->addRow(QStringLiteral("模糊"), shadowBlur_);
    shadowForm->addRow(QStringLiteral("水平偏移"), shadowOffsetX_);
    shadowForm->addRow(QStringLiteral("垂直偏移"), shadowOffsetY_);

    gradual_ = SwitchGroup("gradual", QStringLiteral("渐变"));
    gradualStart_ = NamedColourCombo("gradualStart");
    gradualEnd_ = NamedColourCombo("gradualEnd");
    gradualStyle_ = new QComboBox;
    gradualStyle_->setObjectName(QStringLiteral("gradualStyle"));
    // In the order of the stored numbers 0 to 5.
    gradualStyle_->addItems({QStringLiteral("从左到右"), QStringLiteral("从右到左"),
                             QStringLiteral("从上到下"), QStringLiteral("从下到上"),
                             QStringLiteral("从中间到左右"), QStringLiteral("从中间到上下")});
    auto* gradualForm = new QFormLayout(gradual_);
    gradualForm->addRow(QStringLiteral("起始颜色"), gradualStart_);
    gradualForm->addRow(QStringLiteral("结束颜色"), gradualEnd_);
    gradualForm->addRow(QStringLiteral("方向"), gradualStyle_);

    texture_ = SwitchGroup("texture", QStringLiteral("纹理"));
    textureMode_ = new QComboBox;
    textureMode_->setObjectName(QStringLiteral("textureMode"));
    // In the order of the stored numbers 0 to 3.
    textureMode_->addItems({QStringLiteral("平铺"), QStringLiteral("拉伸"), QStringLiteral("居中"),
                            QStringLiteral("原始大小")});
    auto* loadButton = new QPushButton(QStringLiteral("载入图片..."));
    loadButton->setObjectName(QStringLiteral("loadTexture"));
    loadButton->setAutoDefault(false);
    auto* clearButton = new QPushButton(QStringLiteral("清除图片"));
    clearButton->setObjectName(QStringLiteral("clearTexture"));
    clearButton->setAutoDefault(false);
    texturePreview_ = new QLabel;
    texturePreview_->setObjectName(QStringLiteral("texturePreview"));
    texturePreview_->setFixedSize(64, 40);
    texturePreview_->setFrameShape(QFrame::StyledPanel);
    texturePreview_->setAlignment(Qt::AlignCenter);
    auto* textureButtons = new QHBoxLayout;
    textureButtons->addWidget(loadButton);
    textureButtons->addWidget(clearButton);
    auto* textureForm = new QFormLayout(texture_);
    textureForm->addRow(QStringLiteral("方式"), textureMode_);
    textureForm->addRow(textureButtons);
    textureForm->addRow(QStringLiteral("图片"), texturePreview_);

    // Two-by-two grid: text and shadow above, gradient and texture below.
    auto* groups = new QGridLayout;
    groups->addWidget(text, 0, 0);
    groups->addWidget(shadow_, 0, 1);
    groups->addWidget(gradual_, 1, 0);
    groups->addWidget(texture_, 1, 1);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sampleView_, 1);
    layout->addLayout(fontRow);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fontButton, &QPushButton::clicked, this, &FontEffectDialog::chooseFont);
    connect(loadButton, &QPushButton::clicked, this, &FontEffectDialog::chooseTexture);
    connect(clearButton, &QPushButton::clicked, this, &FontEffectDialog::clearTexture);

    // Every spin box, check box, group, colour combo and index combo leads to readControls, which
    // rereads all controls at once, so no control needs a handler of its own.
    const auto changed = [this] { readControls(); };
    for (QSpinBox* box : {alpha_, blur_, noise_, spray_, angle_, shadowAlpha_, shadowBlur_,
                          shadowOffsetX_, shadowOffsetY_})
        connect(box, &QSpinBox::valueChanged, this, changed);
    for (QCheckBox* box : {bold_, italic_, outline_, horzMirror_, vertMirror_})
        connect(box, &QCheckBox::toggled, this, changed);
    for (QGroupBox* group : {shadow_, gradual_, texture_})
        connect(group, &QGroupBox::toggled, this, changed);
    for (ColourCombo* combo : {fontColour_, shadowColour_, gradualStart_, gradualEnd_})
        connect(combo, &ColourCombo::colourChanged, this, changed);
    for (QComboBox* combo : {gradualStyle_, textureMode_})
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    // The face name is text that readControls does not read. clear() and addItems in showValues
    // emit it with empty or interim names, which showing_ and the empty check ignore.
    connect(fontName_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (showing_ || name.isEmpty())
            return;
        font_.Name = name.toStdString();
        // Only the description and the sample are refreshed, since no other control depends on the
        // name.
        showFontDescription();
        refreshSample();
    });
}

void FontEffectDialog::setLabelFont(const LabelFont& font)
{
    // Replaces the whole font and refills every control from it, then redraws the sample.
    font_ = font;
    showValues();
}

void FontEffectDialog::setEffect(const TextEffect& effect)
{
    effect_ = effect;
    showValues();
}

void FontEffectDialog::setSampleText(const QString& text)
{
    // A blank or whitespace-only text falls back to the default sample text; any other text is
    // kept untrimmed.
    sample_->setText(text.trimmed().isEmpty() ? QStringLiteral("Tarnik计时器屏保") : text);
    sampleView_->update();
}

bool FontEffectDialog::run()
{
    return exec() == QDialog::Accepted;
}

void FontEffectDialog::showValues()
{
    // While showing_ is set, readControls and the name handler ignore every signal the setters
    // below emit, so values are not read back half-filled.
    showing_ = true;
    const QString name = QString::fromStdString(font_.Name);
    // The list is rebuilt only when the name is missing from it in every case; otherwise the
    // current list and its order stay.
    if (fontName_->findText(name, Qt::MatchFixedString) < 0) {
        fontName_->clear();
        fontName_->addItems(FaceNameChoices(name));
    }
    // A case-insensitive match, so a stored name that differs only in case selects the listed
    // entry.
    fontName_->setCurrentIndex(fontName_->findText(name, Qt::MatchFixedString));
    bold_->setChecked(font_.Style.bold);
    italic_->setChecked(font_.Style.italic);
    fontColour_->setColour(ColorFromWindows(font_.Color));
    // A stored value beyond what the dialog offers shows as the nearest bound; it stays as
    // stored unless the user changes something in the dialog.
    alpha_->setValue(effect_.Alpha);
    blur_->setValue(effect_.Blur);
    noise_->setValue(effect_.Noise);
    spray_->setValue(effect_.Spray);
    angle_->setValue(effect_.Angle);
    outline_->setChecked(effect_.Outline);
    horzMirror_->setChecked(effect_.HorzMirror);
    vertMirror_->setChecked(effect_.VertMirror);
    shadow_->setChecked(effect_.Shadow.Enabled);
    shadowColour_->setColour(ColorFromWindows(effect_.Shadow.Color));
    shadowAlpha_->setValue(effect_.Shadow.Alpha);
    shadowBlur_->setValue(effect_.Shadow.Blur);
    shadowOffsetX_->setValue(effect_.Shadow.OffsetX);
    shadowOffsetY_->setValue(effect_.Shadow.OffsetY);
    gradual_->setChecked(effect_.Gradual.Enabled);
    gradualStart_->setColour(ColorFromWindows(effect_.Gradual.StartColor));
    gradualEnd_->setColour(ColorFromWindows(effect_.Gradual.EndColor));
    // A stored number out of range shows as the first entry. Like a clamped spin value, it is
    // stored back only after some change in the dialog, because readControls then reads every
    // control.
    gradualStyle_->setCurrentIndex(effect_.Gradual.Style < 6 ? effect_.Gradual.Style : 0);
    texture_->setChecked(effect_.Texture.Enabled);
    textureMode_->setCurrentIndex(effect_.Texture.Mode < 4 ? effect_.Texture.Mode : 0);
    // Cleared before the refresh so that later control changes are read again.
    showing_ = false;
    showFontDescription();
    refreshSample();
}

void FontEffectDialog::readControls()
{
    // Skipped while showValues fills the controls, because the values being shown are already in
    // font_ and effect_.
    if (showing_)
        return;
    // Name, size, underline and strike-out are not read here: they come only from the name combo
    // and the font dialog.
    font_.Style.bold = bold_->isChecked();
    font_.Style.italic = italic_->isChecked();
    font_.Color = ColorToWindows(fontColour_->colour());
    effect_.Alpha = static_cast<uint8_t>(alpha_->value());
    effect_.Blur = static_cast<uint8_t>(blur_->value());
    effect_.Noise = static_cast<uint8_t>(noise_->value());
    effect_.Spray = static_cast<uint8_t>(spray_->value());
    effect_.Angle = static_cast<int16_t>(angle_->value());
    effect_.Outline = outline_->isChecked();
    effect_.HorzMirror = horzMirror_->isChecked();
    effect_.VertMirror = vertMirror_->isChecked();
    effect_.Shadow.Enabled = shadow_->isChecked();
    effect_.Shadow.Color = ColorToWindows(shadowColour_->colour());
    effect_.Shadow.Alpha = static_cast<uint8_t>(shadowAlpha_->value());
    effect_.Shadow.Blur = static_cast<uint8_t>(shadowBlur_->value());
    effect_.Shadow.OffsetX = static_cast<int8_t>(shadowOffsetX_->value());
    effect_.Shadow.OffsetY = static_cast<int8_t>(shadowOffsetY_->value());
    effect_.Gradual.Enabled = gradual_->isChecked();
    effect_.Gradual.StartColor = ColorToWindows(gradualStart_->colour());
    effect_.Gradual.EndColor = ColorToWindows(gradualEnd_->colour());
    // Combo indices map straight to the stored numbers, following the item order set in
    // buildControls.
    effect_.Gradual.Style = static_cast<uint8_t>(gradualStyle_->currentIndex());
    effect_.Texture.Enabled = texture_->isChecked();
    effect_.Texture.Mode = static_cast<uint8_t>(textureMode_->currentIndex());
    refreshSample();
}

void FontEffectDialog::refreshSample()
{
    sample_->setFont(font_);
    sample_->setEffect(effect_);
    sampleView_->update();

    // The preview follows the picture alone, whether or not the texture is switched on.
    const Picture& picture = effect_.Texture.Picture;
    if (picture.isEmpty()) {
        texturePreview_->setPixmap(QPixmap());
        texturePreview_->setText(QStringLiteral("无"));
    } else {
        // Scaled to at most 60x36, 4 pixels less than the label, keeping its aspect, so the
        // picture sits inside the frame.
        texturePreview_->setPixmap(QPixmap::fromImage(picture.image.scaled(
            texturePreview_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void FontEffectDialog::showFontDescription()
{
    // The face shows in its list, bold and italic in their boxes.
    QStringList parts{QStringLiteral("%1 磅").arg(font_.Size)};
    if (font_.Style.underline)
        parts << QStringLiteral("下划线");
    if (font_.Style.strikeOut)
        parts << QStringLiteral("删除线");
    fontDescription_->setText(parts.join(QStringLiteral("，")));
}

void FontEffectDialog::chooseFont()
{
    // The same offered font goes to the chooser and to FromQFont, so the style flags are judged
    // against what the dialog was shown.
    const QFont offered = FontDialogStart(font_);
    const std::optional<QFont> chosen = fontChooser_(offered, this);
    // Cancel leaves the font as it was.
    if (!chosen)
        return;
    font_ = FromQFont(*chosen, font_, offered);
    // showValues rebuilds the face list when the new name is not in it.
    showValues();
}

void FontEffectDialog::chooseTexture()
{
    // An empty path from cancel loads nothing and leaves textureCleared_ as it is.
    const QString path = pictureChooser_(this);
    if (!path.isEmpty())
        loadTexture(path);
}

bool FontEffectDialog::loadTexture(const QString& path)
{
    // The picture is assigned only after loading succeeds, so on failure effect_ keeps its old
    // picture, textureCleared_ is unchanged and the error text goes to report_.
    try {
        // Kept, like every texture, at the size that covers the screen: a label is never larger.
        effect_.Texture.Picture = LoadTexturePicture(QFile::encodeName(path).toStdString(),
                                                     screen() ? screen()->size() : QSize());
    } catch (const PictureError& error) {
        report_(QString::fromUtf8(error.what()));
        return false;
    }
    // Loading any picture undoes an earlier clear, so textureCleared reports false again.
    textureCleared_ = false;
    refreshSample();
    return true;
}

void FontEffectDialog::clearTexture()
{
    // A texture switched on without a picture would bring back whatever picture file turns up
    // under the style's name; cleared means none.
    effect_.Texture.Picture = Picture();
    // Enabled is switched off here and shown by showValues; the showing_ guard keeps the group's
    // toggled signal from reading the controls back.
    effect_.Texture.Enabled = false;
    textureCleared_ = true;
    showValues();
}
