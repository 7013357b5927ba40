#pragma once
// The line worker's bridge to the window's thread: the mailbox that carries calls to a thread, the
// window's dialogs, progress and log as the line thread uses them. Only the worker includes it.
#include "LineWorker.h"
#include "link/TransferProgress.h"
#include "project/ProjectLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vextor {

// The event that tells a thread's mailbox that calls wait for it.
inline const QEvent::Type kCallsWaiting = static_cast<QEvent::Type>(QEvent::User + 0x4C57);

// Calls for the thread an object lives on. The functions wait in a queue under a std::mutex and a
// bare event wakes the thread to run them: the hand-over is ordered by a lock that every thread
// checker sees, also in a build where Qt's own locks are not instrumented.
class LineWorker::Mailbox : public QObject {
public:
    void post(std::function<void()> f) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(f));
        }
        QCoreApplication::postEvent(this, new QEvent(kCallsWaiting));
    }

protected:
    // Every event counts as a wake-up. The event itself is not looked at: it was allocated on the
    // posting thread and handed over under Qt's locks, which a thread checker may not see.
    bool event(QEvent* e) override {
        runAll(mutex_, calls_);
        return QObject::event(e);
    }

public:
    // Runs the waiting calls in order; once *ended is set by one of them, the queue is left alone.
    static void runAll(std::mutex& mutex, std::deque<std::function<void()>>& calls,
                       const bool* ended = nullptr) {
        for (;;) {
            if (ended && *ended)
                return;
            std::function<void()> f;
            {
                std::lock_guard lock(mutex);
                if (calls.empty())
                    return;
                f = std::move(calls.front());
                calls.pop_front();
            }
            f();
        }
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

// The window's dialogs for the line thread: each question is handed to the receiver's thread and the
// line thread waits for its answer, or for stop(), which answers every pending and later question
// with its default so that the program can close while a question is up.
class LineWorker::WindowDialogs : public UserDialogs {
public:
    WindowDialogs(QObject* receiver, UserDialogs& dialogs, std::function<void(std::function<void()>)> post)
        : receiver_(receiver), dialogs_(dialogs), post_(std::move(post)) {}

    template <class T> T call(std::function<T()> f, T fallback) {
        if (QThread::currentThread() == receiver_->thread())
            return f();
        // A question comes after the messages told before it.
        flushHeld();
        struct Request {
            bool done = false;
            T value;
        };
        auto request = std::make_shared<Request>(Request{false, fallback});
        auto state = state_;
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled)
                return fallback;
        }
        post_([state, request, f = std::move(f)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->cancelled)
                    return;
            }
            T value = f();
            std::lock_guard lock(state->mutex);
            request->value = std::move(value);
            request->done = true;
            state->answered.notify_all();
        });
        std::unique_lock lock(state->mutex);
        state->answered.wait(lock, [&] { return request->done || state->cancelled; });
        return request->done ? request->value : fallback;
    }

    void cancel() {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        state_->answered.notify_all();
    }

    // A message is no question: it is posted and the line goes on. The window shows the messages one
    // after another in the order they were told, also when a new one arrives while a box is open.
    void message(const QString& text) override {
        if (QThread::currentThread() == receiver_->thread()) {
            dialogs_.message(text);
            return;
        }
        {
            std::lock_guard lock(state_->mutex);
            if (state_->cancelled)
                return;
        }
        if (holding_) {
            held_.push_back(text);
            return;
        }
        postInformation(text);
    }

    // Line thread. While a tick runs, its messages wait: the window first hears the state the tick
    // left (a link lost, a mark cleared), then sees the boxes, so no box stands over a stale state.
    void hold() { holding_ = true; }
    void release() {
        holding_ = false;
        flushHeld();
    }

    void postInformation(const QString& text) {
        post_([info = info_, text] {
            info->pending.push_back(text);
            if (info->showing)
                return;
            info->showing = true;
            while (!info->pending.empty()) {
                const QString next = info->pending.front();
                info->pending.pop_front();
                info->dialogs.message(next);
            }
            info->showing = false;
        });
    }
    bool askYesNo(const QString& text, const QString& caption) override {
        return call<bool>([this, text, caption] { return dialogs_.askYesNo(text, caption); }, false);
    }
    Answer askYesNoCancel(const QString& text, const QString& caption) override {
        return call<Answer>([this, text, caption] { return dialogs_.askYesNoCancel(text, caption); },
                            Answer::Cancel);
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        return call<std::optional<QString>>(
            [this, caption, prompt, initial] { return dialogs_.inputText(caption, prompt, initial); },
            std::nullopt);
    }
    QString openFile(const QString& caption, const QString& filter, const QString& dir) override {
        return call<QString>([this, caption, filter, dir] { return dialogs_.openFile(caption, filter, dir); },
                             QString());
    }
    QString saveFile(const QString& caption, const QString& filter, const QString& dir,
                     const QString& defaultSuffix, bool confirmOverwrite) override {
        return call<QString>(
            [=, this] { return dialogs_.saveFile(caption, filter, dir, defaultSuffix, confirmOverwrite); },
            QString());
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        bool cancelled = false;
    };
    // The receiver's thread only. Shared with the posted calls, so that a box still open when the
    // worker goes never shows from freed memory.
    struct Information {
        explicit Information(UserDialogs& d) : dialogs(d) {}
        UserDialogs& dialogs;
        std::deque<QString> pending;
        bool showing = false;
    };
    QObject* receiver_;
    UserDialogs& dialogs_;
    std::function<void(std::function<void()>)> post_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<Information> info_ = std::make_shared<Information>(dialogs_);
    // Line thread.
    bool holding_ = false;
    std::vector<QString> held_;

    void flushHeld() {
        for (const QString& text : std::exchange(held_, {}))
            postInformation(text);
    }
};

// The window's progress, told from the line thread; the window never waits for it.
class LineWorker::WindowProgress : public TransferProgress {
public:
    WindowProgress(const LineWorker& worker, TransferProgress& progress)
        : worker_(worker), progress_(progress) {}
    void begin(const QString& title, int maximum) override {
        worker_.post([p = &progress_, title, maximum] { p->begin(title, maximum); });
    }
    void step(const QString& line) override {
        worker_.post([p = &progress_, line] { p->step(line); });
    }
    void setPosition(int position) override {
        worker_.post([p = &progress_, position] { p->setPosition(position); });
    }
    void end() override {
        worker_.post([p = &progress_] { p->end(); });
    }

private:
    const LineWorker& worker_;
    TransferProgress& progress_;
};

class LineWorker::WindowLog : public ProjectLog {
public:
    explicit WindowLog(const LineWorker& worker) : worker_(worker) {}
    void addLine(const QString& line) override { worker_.announce(&LineListener::logLine, line); }

private:
    const LineWorker& worker_;
};

} // namespace vextor
