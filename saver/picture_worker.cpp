#include "saver/picture_worker.h"

#include "components/picture.h"
#include "components/water_image.h"

#include <QMetaObject>

#include <exception>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The decode is background work: where the system lets a thread have its own priority, it yields
// to the interface thread (and to the X server) on a busy machine, so frames keep coming while a
// picture decodes. The thread is new for every decode, so nothing needs restoring.
void YieldToTheInterface()
{
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace

PreparedPicture PreparePicture(const std::string& path, QSize size)
{
    PreparedPicture prepared;
    prepared.path = path;
    prepared.size = size;
    try {
        prepared.picture = LoadPicture(path, size).image;
        prepared.stretched = StretchForWater(prepared.picture, size);
    } catch (const PictureError& error) {
        prepared.problem = MessageNamingFile(error, path);
    }
    return prepared;
}

// One decode: its thread and, once the thread is done, its result.
struct PictureWorker::Job {
    std::thread thread;
    PreparedPicture result;
};

PictureWorker::PictureWorker(PictureDecoder decoder, QObject* parent)
    : QObject(parent), decoder_(std::move(decoder))
{}

PictureWorker::~PictureWorker()
{
    // The thread posts its result to this object as its last act; once it has ended, destroying
    // the object removes that posted call unrun.
    if (job_ && job_->thread.joinable())
        job_->thread.join();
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
        YieldToTheInterface();
        PreparedPicture result;
        try {
            result = decoder(path, size);
        } catch (const std::exception& error) {
            // Out of memory, for one: the picture is skipped like any other that fails.
            result = PreparedPicture{path, {}, {}, size, path + ": " + error.what()};
        }
        // Written before the thread ends; read only after joining it.
        job->result = std::move(result);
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
