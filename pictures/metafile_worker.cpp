// Metafile conversion and drawing in a worker process. The worker is this same executable
// started with a hidden switch; it is recognised here, before main() runs, so every program that
// can load a metafile (the saver, the tests, the fuzzers, the benchmarks) can also be its own
// worker.
//
// The worker reads the metafile and the size it will be shown at, lets the system's renderer
// (metafile_renderer.h) read the files it needs, then closes itself to files (platform/sandbox.h)
// before the renderer parses a byte of the metafile. It draws the picture itself, so that its
// memory and processor limits bound the drawing too: a drawing that repeats one element through
// thousands of references costs the worker, never the caller. It answers with one byte 'O', the natural size and the drawn size as 32-bit numbers
// and the drawn pixels (32-bit premultiplied, row after row); or 'E' and one MetafileProblem byte.

#include "picture_value/picture_limits.h"
#include "pictures/metafile_records.h"
#include "pictures/metafile_renderer.h"
#include "platform/sandbox.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kWorkerSwitch[] = "--tarnik-metafile-worker";

constexpr size_t kAnswerHeaderBytes = 17;

// Far more than any real drawing needs, and within what a picture may cost: a few seconds and a
// few hundred megabytes. A drawing that needs more is refused.
SandboxLimits WorkerLimits()
{
    SandboxLimits limits;
    limits.memoryBytes = std::uint64_t{384} << 20;
    limits.cpuSeconds = 2;
    limits.wallMilliseconds = 2500;
    limits.maxInputBytes = size_t(kMaxPictureFileBytes) + 9;
    limits.maxOutputBytes =
        kAnswerHeaderBytes + size_t(kMaxMetafileDrawnSide) * kMaxMetafileDrawnSide * 4;
    return limits;
}

void PutNumber(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t TakeNumber(const std::string& in, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + size_t(i)]);
    return value;
}

[[noreturn]] void Answer(const std::string& answer)
{
    WriteWorkerOutput(answer);
    std::_Exit(0);
}

[[noreturn]] void AnswerProblem(MetafileProblem problem)
{
    Answer(std::string("E") + static_cast<char>(problem));
}

[[noreturn]] void RunWorker()
{
    const SandboxLimits limits = WorkerLimits();
    LimitWorker(limits);
    const std::string input = ReadWorkerInput(limits.maxInputBytes);
    if (input.size() < 9 || input.size() > limits.maxInputBytes)
        AnswerProblem(MetafileProblem::NotValid);
    const auto kind = static_cast<MetafileKind>(input[0]);
    if (kind != MetafileKind::Enhanced && kind != MetafileKind::Windows)
        AnswerProblem(MetafileProblem::NotValid);
    const QSize showSize(int(std::min<uint32_t>(TakeNumber(input, 1), kMaxPictureSide)),
                         int(std::min<uint32_t>(TakeNumber(input, 5), kMaxPictureSide)));
    const QByteArray bytes = QByteArray::fromRawData(input.data() + 9, qsizetype(input.size() - 9));

    MetafileRenderer renderer(kind, bytes);
    if (!CloseWorkerToFiles() && kRendererNeedsClosedWorker)
        AnswerProblem(MetafileProblem::Unsafe);
    QSize natural;
    QImage image;
    const MetafileProblem problem = renderer.render(bytes, showSize, &natural, &image);
    if (problem != MetafileProblem::None)
        AnswerProblem(problem);
    std::string answer = "O";
    PutNumber(answer, uint32_t(natural.width()));
    PutNumber(answer, uint32_t(natural.height()));
    if (!FitsPictureLimits(natural.width(), natural.height())) {
        // The caller names the size it refuses.
        PutNumber(answer, 0);
        PutNumber(answer, 0);
        Answer(answer);
    }
    PutNumber(answer, uint32_t(image.width()));
    PutNumber(answer, uint32_t(image.height()));
    answer.reserve(answer.size() + size_t(image.sizeInBytes()));
    for (int y = 0; y < image.height(); ++y)
        answer.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                      size_t(image.width()) * 4);
    Answer(answer);
}

// Runs in every program that links the metafile code, before main(); returns at once unless the
// program was started as a worker.
__attribute__((constructor)) void RunWorkerWhenAsked()
{
    if (StartedAsWorker(kWorkerSwitch))
        RunWorker();
}

}  // namespace

QImage RenderMetafile(const QByteArray& bytes, MetafileKind kind, const std::string& path,
                      QSize showSize, std::stop_token stop)
{
    if (stop.stop_requested())
        ThrowLoadError(path, "decoding was stopped");
    const MetafileProblem problem = CheckMetafileRecords(bytes, kind);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));

    std::string input(1, static_cast<char>(kind));
    const bool shown = showSize.isValid() && !showSize.isEmpty();
    PutNumber(input, shown ? uint32_t(showSize.width()) : 0);
    PutNumber(input, shown ? uint32_t(showSize.height()) : 0);
    input.append(bytes.constData(), size_t(bytes.size()));
    const SandboxRun run = RunSandboxedWorker(kWorkerSwitch, input, WorkerLimits(), stop);
    const std::string name = kind == MetafileKind::Enhanced ? "EMF" : "WMF";
    switch (run.outcome) {
    case SandboxRun::Outcome::Finished:
        break;
    case SandboxRun::Outcome::TimedOut:
        ThrowLoadError(path, "the " + name + " drawing took too long to convert");
    case SandboxRun::Outcome::OutputTooLarge:
        ThrowLoadError(path, "the " + name + " drawing is too large to convert");
    case SandboxRun::Outcome::CouldNotStart:
        ThrowLoadError(path, "the " + name + " converter could not start (" + run.output + ")");
    case SandboxRun::Outcome::Stopped:
        ThrowLoadError(path, "loading was stopped");
    case SandboxRun::Outcome::Crashed:
        // The processor-time and memory limits end a drawing that asks for too much.
        ThrowLoadError(path, "the " + name + " drawing is too large or complex to convert");
    case SandboxRun::Outcome::Failed:
        ThrowLoadError(path, "the " + name + " converter failed on this file");
    }
    if (stop.stop_requested())
        ThrowLoadError(path, "decoding was stopped");
    const std::string& answer = run.output;
    if (answer.size() == 2 && answer[0] == 'E') {
        const auto code = static_cast<MetafileProblem>(answer[1]);
        ThrowLoadError(path, MetafileProblemText(
                                 code > MetafileProblem::None && code <= MetafileProblem::Unsafe
                                     ? code
                                     : MetafileProblem::ConverterFailed,
                                 kind));
    }
    if (answer.size() < kAnswerHeaderBytes || answer[0] != 'O')
        ThrowLoadError(path, MetafileProblemText(MetafileProblem::ConverterFailed, kind));
    const auto side = [&answer](size_t at) {
        return int(std::min<uint32_t>(TakeNumber(answer, at), 1u << 30));
    };
    const QSize natural(side(1), side(5));
    CheckPictureSize(path, natural.width(), natural.height());
    // The worker draws at the size asked, never larger, and sends every pixel of it.
    const QSize drawn(side(9), side(13));
    if (drawn != MetafileDrawnSize(natural, showSize) ||
        answer.size() != kAnswerHeaderBytes + size_t(drawn.width()) * size_t(drawn.height()) * 4)
        ThrowLoadError(path, MetafileProblemText(MetafileProblem::ConverterFailed, kind));
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        ThrowLoadError(path, "not enough memory for the picture");
    const size_t rowBytes = size_t(drawn.width()) * 4;
    for (int y = 0; y < drawn.height(); ++y)
        std::memcpy(image.scanLine(y), answer.data() + kAnswerHeaderBytes + rowBytes * size_t(y),
                    rowBytes);
    return image;
}
