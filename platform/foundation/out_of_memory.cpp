#include "platform/foundation/out_of_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

const char *program = "";

// Writes straight to the descriptor: memory may be short, so nothing is allocated that the
// message can do without.
void say(const char *text)
{
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

[[noreturn]] void endWithAMessage()
{
    say(program);
    say(": ");
    try {
        if (const std::exception_ptr thrown = std::current_exception())
            std::rethrow_exception(thrown);
        say("stopped");
    } catch (const std::bad_alloc &) {
        say("out of memory: the file needs more memory than the system gives this program");
    } catch (const std::exception &e) {
        say(e.what());
    } catch (...) {
        say("stopped by an unknown exception");
    }
    say("\n");
    std::_Exit(1);
}

}   // namespace

void endUncaughtExceptionsWithAMessage(const char *programName)
{
    program = programName;
    std::set_terminate(endWithAMessage);
}

void requireMemoryHeadroom(size_t bytes)
{
    // Mapped, never touched: the address space is taken, no memory.
    void *const room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    munmap(room, bytes);
}
