#include "saver/picture_worker.h"

#include "pictures/picture_loader.h"
#include "platform/thread_priority.h"
#include "water/water_image.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::atomic<int> abandonedDecodes{0};

}  // namespace

PreparedPicture PreparePicture(const std::string& path, QSize size, std::stop_token stop)
{
    PreparedPicture prepared;
    prepared.path = path;
    prepared.size = size;
    try {
        prepared.picture = LoadPicture(path, size, stop).image;
        if (stop.stop_requested())
            return prepared;
        prepared.stretched = StretchForWater(prepared.picture, size);
    } catch (const PictureError& error) {
        prepared.problem = MessageNamingFile(error, path);
    }
    return prepared;
}

// One decode: its thread, how to stop it and, once the thread is done, its result. The thread
// holds the job too, so a job left behind by a destroyed worker lives until its thread ends.
struct PictureWorker::Job {
    std::thread thread;
    std::stop_source stop;
    PreparedPicture result;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;  // the worker is gone: nothing may be posted to it
};

PictureWorker::PictureWorker(PictureDecoder decoder, QObject* parent)
    : QObject(parent), decoder_(std::move(decoder))
{
    // Every window's decode is stopped as the program starts to end, so that the windows then
    // destroyed one by one do not each wait for theirs.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (job_)
                job_->stop.request_stop();
        });
}

PictureWorker::~PictureWorker()
{
    if (!job_ || !job_->thread.joinable())
        return;
    job_->stop.request_stop();
    std::unique_lock lock(job_->mutex);
    if (job_->ended.wait_for(lock, kStopGrace, [this] { return job_->done; })) {
        // The thread posted its result to this object as its last act; destroying the object
        // removes that posted call unrun.
        lock.unlock();
        job_->thread.join();
        return;
    }
    // Whatever the file still makes it do, the closing window does not wait for it.
    job_->abandoned = true;
    lock.unlock();
    job_->thread.detach();
    ++abandonedDecodes;
}

int PictureWorker::AbandonedDecodes()
{
    return abandonedDecodes.load();
}

void PictureWorker::start(const std::string& path, QSize size,
                          std::function<void(PreparedPicture)> done)
{
    if (busy())
        finish();
    auto job = std::make_shared<Job>();
    job_ = job;
    done_ = std::move(done);
    job->thread = std::thread([this, job, decoder = decoder_, path, size] {
        // The decode is background work; the thread is new for every decode, so nothing needs
        // restoring.
        LowerThisThreadPriority();
        PreparedPicture result;
        try {
            result = decoder(path, size, job->stop.get_token());
        } catch (const std::exception& error) {
            // Out of memory, for one: the picture is skipped like any other that fails.
            result = PreparedPicture{path, {}, {}, size, path + ": " + error.what()};
        }
        // Written before the thread ends; read only after joining it.
        job->result = std::move(result);
        const std::lock_guard lock(job->mutex);
        job->done = true;
        job->ended.notify_all();
        // Under the lock: a worker being destroyed either waits for this post or has said it
        // is gone before it.
        if (!job->abandoned)
            QMetaObject::invokeMethod(
                this,
                [this, job] {
                    if (job_ == job)
                        deliver();
                },
                Qt::QueuedConnection);
    });
}

void PictureWorker::finish()
{
    if (busy())
        deliver();
}

void PictureWorker::deliver()
{
    const std::shared_ptr<Job> job = std::move(job_);
    job_.reset();
    job->thread.join();
    // `done` may start the next decode at once.
    const std::function<void(PreparedPicture)> done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(std::move(job->result));
}
