// Metafile conversion in a worker process. The worker is this same executable started with a
// hidden switch; it is recognised here, before main() runs, so every program that can load a
// metafile (the saver, the tests, the fuzzers, the benchmarks) can also be its own worker.
//
// The worker reads the metafile, lets the converter read its font and character-set files, then
// closes itself to files (platform/sandbox.h) before the converter parses a byte of the
// metafile. It answers with one byte 'O', the natural size as two 32-bit numbers and the SVG; or
// 'E' and one MetafileProblem byte.

#include "components/metafile.h"
#include "components/picture_limits.h"
#include "platform/sandbox.h"

#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr char kWorkerSwitch[] = "--tarnik-metafile-worker";

// Far more than any real drawing needs; a drawing that needs more is refused.
SandboxLimits WorkerLimits()
{
    SandboxLimits limits;
    limits.memoryBytes = rlim_t{1} << 30;
    limits.cpuSeconds = 5;
    limits.wallMilliseconds = 8000;
    limits.maxInputBytes = size_t(kMaxPictureFileBytes) + 1;
    limits.maxOutputBytes = size_t{32} << 20;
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
    _exit(0);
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
    if (input.empty() || input.size() > limits.maxInputBytes)
        AnswerProblem(MetafileProblem::NotValid);
    const auto kind = static_cast<MetafileKind>(input[0]);
    if (kind != MetafileKind::Enhanced && kind != MetafileKind::Windows)
        AnswerProblem(MetafileProblem::NotValid);
    const QByteArray bytes = QByteArray::fromRawData(input.data() + 1, qsizetype(input.size() - 1));

    MetafileConverter converter(kind, bytes);
    if (!CloseWorkerToFiles())
        AnswerProblem(MetafileProblem::Unsafe);
    const MetafileDrawing drawing = converter.convert(bytes);
    if (drawing.problem != MetafileProblem::None)
        AnswerProblem(drawing.problem);
    std::string answer = "O";
    PutNumber(answer, uint32_t(drawing.size.width()));
    PutNumber(answer, uint32_t(drawing.size.height()));
    answer.append(drawing.svg.constData(), size_t(drawing.svg.size()));
    Answer(answer);
}

// Runs in every program that links the metafile code, before main(); returns at once unless the
// program was started as a worker.
__attribute__((constructor)) void RunWorkerWhenAsked(int argc, char** argv, char**)
{
    if (argc == 2 && argv && argv[1] && std::strcmp(argv[1], kWorkerSwitch) == 0)
        RunWorker();
}

}  // namespace

QImage RenderMetafile(const QByteArray& bytes, MetafileKind kind, const std::string& path,
                      std::stop_token stop)
{
    if (stop.stop_requested())
        ThrowLoadError(path, "decoding was stopped");
    const MetafileProblem problem = CheckMetafileRecords(bytes, kind);
    if (problem != MetafileProblem::None)
        ThrowLoadError(path, MetafileProblemText(problem, kind));

    std::string input(1, static_cast<char>(kind));
    input.append(bytes.constData(), size_t(bytes.size()));
    const SandboxRun run = RunSandboxedWorker(kWorkerSwitch, input, WorkerLimits());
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
    case SandboxRun::Outcome::Crashed:
    case SandboxRun::Outcome::Failed:
        ThrowLoadError(path, "the " + name + " converter failed on this file");
    }
    if (stop.stop_requested())
        ThrowLoadError(path, "decoding was stopped");
    const std::string& answer = run.output;
    MetafileDrawing drawing;
    if (answer.size() == 2 && answer[0] == 'E') {
        const auto code = static_cast<MetafileProblem>(answer[1]);
        drawing.problem = code > MetafileProblem::None && code <= MetafileProblem::Unsafe
                              ? code
                              : MetafileProblem::ConverterFailed;
    } else if (answer.size() >= 9 && answer[0] == 'O') {
        const auto side = [](uint32_t value) { return int(std::min<uint32_t>(value, 1u << 30)); };
        drawing.size = QSize(side(TakeNumber(answer, 1)), side(TakeNumber(answer, 5)));
        // Read in place: the answer outlives the drawing.
        drawing.svg = QByteArray::fromRawData(answer.data() + 9, qsizetype(answer.size() - 9));
    } else {
        drawing.problem = MetafileProblem::ConverterFailed;
    }
    return RenderMetafileDrawing(drawing, kind, path);
}
