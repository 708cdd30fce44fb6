#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kweptest
{
// A host's audio thread: it calls the block function over and over, as a DAW's audio callback
// calls the plug-in's process(), resting a moment between blocks as a callback waits for the
// next buffer, until it is stopped. A DAW stops processing a plug-in while it deactivates it;
// pause() asks for that and returns once the thread is between blocks, where it stays until
// resume().
class HostAudioThread
{
public:
    HostAudioThread (std::function<void()> processBlock, int millisecondsBetweenBlocks);
    // Stops the thread (a bounded wait: see joinWithin).
    ~HostAudioThread();

    // True once the thread has stopped calling the block function, false if it has not within
    // the time; it calls no more until resume() either way.
    bool pause (int timeoutMilliseconds);
    void resume();

    HostAudioThread (const HostAudioThread&) = delete;
    HostAudioThread& operator= (const HostAudioThread&) = delete;

private:
    void run();

    const std::function<void()> block;
    const int restMilliseconds;
    std::mutex lock;
    std::condition_variable changed;
    bool pauseWanted = false;
    bool paused = false;
    bool ending = false;
    std::atomic<bool> finished { false };
    std::thread thread;
};
} // namespace kweptest
