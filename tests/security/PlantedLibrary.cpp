// A library planted in the folder where a program runs: loading it leaves a mark, so a test
// can tell whether the program looked for its libraries in the working directory.
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark()
{
    const int fd = ::open("planted-library-ran", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}
