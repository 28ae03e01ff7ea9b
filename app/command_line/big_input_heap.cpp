/*
 * Restarts the process through /proc/self/exe with glibc's huge-page malloc tunable added when an
 * argument names a regular file of at least 8 MiB. Arguments starting with '-' are skipped in the
 * scan. Nothing happens when the address-space limit does not apply or GLIBC_TUNABLES already
 * mentions the tunable, so the second start returns at once. A failed restart puts the environment
 * back as it was.
 */
#include "app/command_line/big_input_heap.h"

#include "platform/foundation/address_space_limit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// 8 << 20 bytes is 8 MiB.
constexpr off_t BigInput = off_t(8) << 20;
constexpr const char *HugePagesTunable = "glibc.malloc.hugetlb=1";

bool namesBigFile(char *argv[])
{
    for (int i = 1; argv[i]; ++i) {
        struct stat info;
        if (argv[i][0] != '-' && stat(argv[i], &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= BigInput)
            return true;
    }
    return false;
}

}   // namespace

void restartWithHugePagesForBigInputs(char *argv[])
{
    if constexpr (!AddressSpaceLimitApplies)
        return;   // the sanitizer's allocator is its own
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    if ((tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) || !namesBigFile(argv))
        return;
    const std::string before = tunables ? tunables : "";
    const std::string with = before.empty() ? HugePagesTunable : before + ':' + HugePagesTunable;
    setenv("GLIBC_TUNABLES", with.c_str(), 1);
    // execv returns only when it fails; on success this process image is replaced.
    execv("/proc/self/exe", argv);
    // Not started again: go on in this process, with the environment as it was.
    if (tunables)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}
