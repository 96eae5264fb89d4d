#pragma once
// Background pictures decoded and stretched away from the interface thread: a 24-megapixel photo
// takes a tenth of a second or more, and the water and the keys must not wait for it.

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

// A background picture ready to be shown, or why the file could not be.
struct PreparedPicture {
    std::string path;
    QImage picture;       // as decoded
    QImage stretched;     // stretched over `size` for the water (StretchForWater)
    QSize size;           // the area it was stretched for
    std::string problem;  // empty, or one line naming the file and what failed
};

// Makes a PreparedPicture of the file for an area of `size`; runs on the worker thread.
using PictureDecoder = std::function<PreparedPicture(const std::string& path, QSize size)>;

// The decoder of the program: LoadPicture, reduced while decoding to what the area needs, then
// stretched smoothly over it.
PreparedPicture PreparePicture(const std::string& path, QSize size);

// Decodes one picture at a time on a thread of its own and hands the result back on the thread
// the worker lives in, through its event loop. Destroying the worker waits for a decode under way
// and drops its result.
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

private:
    struct Job;
    void deliver();

    PictureDecoder decoder_;
    std::shared_ptr<Job> job_;
    std::function<void(PreparedPicture)> done_;
};
