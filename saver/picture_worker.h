#pragma once
// Background pictures decoded and stretched away from the interface thread: a 24-megapixel photo
// takes a tenth of a second or more, and the water and the keys must not wait for it.

#include <QImage>
#include <QObject>
#include <QSize>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

// A background picture ready to be shown, or why the file could not be.
struct PreparedPicture {
    std::string path;
    QImage picture;       // as decoded
    QImage stretched;     // stretched over `size` for the water (StretchForWater)
    QSize size;           // the area it was stretched for
    std::string problem;  // empty, or one line naming the file and what failed
};

// Makes a PreparedPicture of the file for an area of `size`; runs on the worker thread and should
// end soon after `stop` is requested.
using PictureDecoder =
    std::function<PreparedPicture(const std::string& path, QSize size, std::stop_token stop)>;

// The decoder of the program: LoadPicture, reduced while decoding to what the area needs, then
// stretched smoothly over it.
PreparedPicture PreparePicture(const std::string& path, QSize size, std::stop_token stop = {});

// Decodes one picture at a time on a thread of its own and hands the result back on the thread
// the worker lives in, through its event loop. Destroying the worker stops a decode under way,
// waits for it kStopGrace at most and drops its result; a decode that has not ended by then is
// left to run on (AbandonedDecodes() counts those), so a closing saver never waits on a file.
class PictureWorker final : public QObject {
    Q_OBJECT
public:
    explicit PictureWorker(PictureDecoder decoder, QObject* parent = nullptr);
    ~PictureWorker() override;

    // Starts decoding `path` for an area of `size`; `done` runs later on this object's thread with
    // the result. Only one decode runs at a time: call only while not busy().
    void start(const std::string& path, QSize size, std::function<void(PreparedPicture)> done);
    // A decode has started and its result has not been handed over yet.
    bool busy() const { return job_ != nullptr; }
    // Waits for the decode under way and hands its result over now, without the event loop.
    void finish();

    // How long destroying the worker waits for a stopped decode to end.
    static constexpr std::chrono::milliseconds kStopGrace{300};
    // Decodes of this process left running by a destroyed worker. A process with any must not
    // run its normal exit (the decode may still use what that tears down): it ends at once.
    static int AbandonedDecodes();

private:
    struct Job;
    void deliver();

    PictureDecoder decoder_;
    std::shared_ptr<Job> job_;
    std::function<void(PreparedPicture)> done_;
};
