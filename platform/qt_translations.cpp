#include "platform/qt_translations.h"

std::unique_ptr<QTranslator> LoadQtTranslator(const QLocale& locale)
{
    // qtbase holds the texts of every widget and dialog; the "qt" catalogue only gathers modules.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QtTranslationsFolder()) ||
        translator->isEmpty())
        return nullptr;
    return translator;
}
