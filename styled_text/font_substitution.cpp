#include "styled_text/font_substitution.h"

#include "platform/font_faces.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kSerif = "Noto Serif CJK SC";
constexpr const char* kSans = "Noto Sans CJK SC";

// The Chinese faces that come with Windows, by their Chinese and their Latin names. Song, Fang
// Song and Kai are brush or printed serif styles; Hei, YaHei, DengXian and the decorative faces
// are closest to the sans.
constexpr std::array kSubstitutions = {
    FontSubstitution{"宋体", kSerif},        FontSubstitution{"SimSun", kSerif},
    FontSubstitution{"新宋体", kSerif},      FontSubstitution{"NSimSun", kSerif},
    FontSubstitution{"仿宋", kSerif},        FontSubstitution{"仿宋_GB2312", kSerif},
    FontSubstitution{"FangSong", kSerif},    FontSubstitution{"楷体", kSerif},
    FontSubstitution{"楷体_GB2312", kSerif}, FontSubstitution{"KaiTi", kSerif},
    FontSubstitution{"华文宋体", kSerif},    FontSubstitution{"STSong", kSerif},
    FontSubstitution{"黑体", kSans},         FontSubstitution{"SimHei", kSans},
    FontSubstitution{"微软雅黑", kSans},     FontSubstitution{"Microsoft YaHei", kSans},
    FontSubstitution{"等线", kSans},         FontSubstitution{"DengXian", kSans},
    FontSubstitution{"幼圆", kSans},         FontSubstitution{"YouYuan", kSans},
    FontSubstitution{"隶书", kSans},         FontSubstitution{"LiSu", kSans},
    FontSubstitution{"华文细黑", kSans},     FontSubstitution{"STXihei", kSans},
};

}  // namespace

std::span<const FontSubstitution> FontSubstitutions()
{
    return kSubstitutions;
}

QStringList ChineseFaceNames()
{
    QStringList names;
    for (const FontSubstitution& entry : kSubstitutions) {
        const QString name = QString::fromUtf8(entry.faceName);
        // The Latin names (SimSun, KaiTi …) are the same faces again.
        const bool latin =
            std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!latin)
            names << name;
    }
    return names;
}

QString SubstituteFontFamily(const QString& faceName)
{
    return SubstituteFontFamily(faceName, SystemDrawsFaceItself);
}

QString SubstituteFontFamily(const QString& faceName,
                             const std::function<bool(const QString&)>& ownFace)
{
    QString name = faceName.trimmed();
    for (const FontSubstitution& entry : kSubstitutions) {
        if (name.compare(QString::fromUtf8(entry.faceName), Qt::CaseInsensitive) == 0)
            return ownFace(name) ? name : QString::fromUtf8(entry.family);
    }
    return name;
}
