// Enhanced metafiles converted to SVG by libemf2svg.

#include "picture_value/picture_limits.h"
#include "pictures/metafile_svg/metafile_parts.h"

#include <emf2svg.h>

#include <cstdlib>

MetafileDrawing ConvertEmf(const QByteArray& bytes)
{
    MetafileDrawing drawing;
    // Records are walked before the header's size is trusted or any byte reaches the converter.
    drawing.problem = CheckEmfRecords(bytes);
    if (drawing.problem != MetafileProblem::None)
        return drawing;
    drawing.size = EmfNaturalSize(bytes);
    // Returns with problem None but with the refused size set, so the caller can report it.
    if (!FitsPictureLimits(drawing.size.width(), drawing.size.height()))
        return drawing;  // the caller names the size it refuses

    char nameSpace[] = "";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = drawing.size.width();
    options.imgHeight = drawing.size.height();
    QByteArray input = bytes;  // the converter takes a mutable buffer
    char* svg = nullptr;
    size_t svgLength = 0;
    const int converted =
        emf2svg(input.data(), static_cast<size_t>(input.size()), &svg, &svgLength, &options);
    // A null result becomes an empty array. Either a zero return or an empty SVG counts as
    // ConverterFailed.
    drawing.svg = QByteArray(svg, svg ? static_cast<qsizetype>(svgLength) : 0);
    std::free(svg);
    if (!converted || drawing.svg.isEmpty())
        drawing.problem = MetafileProblem::ConverterFailed;
    return drawing;
}
