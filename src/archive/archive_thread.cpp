// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/work/background_work.h"

namespace {

struct Job {
  ArchiveSettings settings;
  ArchiveJob work;
};

void endArchiveThread();

class ArchiveThread {
 public:
  // At the very end nothing asked is run any more: Qt is gone. The program and the tests
  // finish their work before (FinishBackgroundWork).
  ~ArchiveThread() {
    {
      std::lock_guard lock(mutex_);
      jobs_.clear();
      finished_ = asked_;
    }
    end();
  }

  void post(const ArchiveSettings& settings, ArchiveJob work) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { run(); });
      // The connections close before the application that loaded their drivers, and the
      // work asked is done before the program quits.
      if (QCoreApplication::instance() != nullptr) qAddPostRoutine(endArchiveThread);
      AddBackgroundWork(stopArchiveThread);
    }
    jobs_.push_back({settings, std::move(work)});
    ++asked_;
    wake_.notify_all();
  }

  void finish() {
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return finished_ == asked_; });
    }
    runReplies();
  }

  void stop() {
    finish();
    end();
  }

  // Ends the thread once its jobs are done, without their replies: what they would show is
  // gone with the application.
  void end() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }

 private:
  void run() {
    // The connections are opened, used and closed on this thread only.
    std::unique_ptr<Archive> archive;
    ArchiveSettings openSettings;
    std::string openError;
    bool opened = false;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (!opened || !(job.settings == openSettings)) {
        archive.reset();
        openError.clear();
        archive = Archive::open(job.settings, openError);
        openSettings = job.settings;
        opened = true;
      }
      ArchiveReply reply = job.work(archive.get(), openError);
      // A job that failed to reach its archive tries to open it again next time.
      if (!archive) opened = false;
      bool post = false;
      {
        std::lock_guard lock(mutex_);
        if (reply) {
          post = replies_.empty();
          replies_.push_back(std::move(reply));
        }
        ++finished_;
      }
      done_.notify_all();
      if (post && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { runReplies(); }, Qt::QueuedConnection);
    }
    archive.reset();
  }

  // Runs on the thread that asked (the window's): each reply once, in order.
  void runReplies() {
    for (;;) {
      ArchiveReply reply;
      {
        std::lock_guard lock(mutex_);
        if (replies_.empty()) return;
        reply = std::move(replies_.front());
        replies_.pop_front();
      }
      reply();
    }
  }

  friend void endArchiveThread();
  void dropReplies() {
    std::lock_guard lock(mutex_);
    replies_.clear();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Job> jobs_;
  std::deque<ArchiveReply> replies_;
  long long asked_ = 0;
  long long finished_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

ArchiveThread& archiveThread() {
  static ArchiveThread thread;
  return thread;
}

void endArchiveThread() {
  archiveThread().end();
  archiveThread().dropReplies();
}

}  // namespace

void runOnArchiveThread(const ArchiveSettings& settings, ArchiveJob job) {
  archiveThread().post(settings, std::move(job));
}

void finishArchiveWork() { archiveThread().finish(); }

void stopArchiveThread() { archiveThread().stop(); }
