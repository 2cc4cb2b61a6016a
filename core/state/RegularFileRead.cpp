#include "core/state/RegularFileRead.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace klv2850
{
#if JUCE_WINDOWS
bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // At most one byte more than allowed: a file that grew since it was measured is refused.
    in.readIntoMemoryBlock (contents, (ssize_t) maxBytes + 1);
    if ((juce::int64) contents.getSize() > maxBytes)
    {
        contents.reset();
        return false;
    }
    return true;
}

bool anythingExistsAt (const juce::File& file) { return file.exists(); }
#else
namespace
{
bool isSmallRegularFile (const struct stat& info, juce::int64 maxBytes)
{
    return S_ISREG (info.st_mode) && info.st_size >= 0 && (juce::int64) info.st_size <= maxBytes;
}

class OpenFile
{
public:
    explicit OpenFile (const char* path)
        : descriptor (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
    }

    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    OpenFile (const OpenFile&) = delete;
    OpenFile& operator= (const OpenFile&) = delete;

    int descriptor;
};
} // namespace

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    const auto path = file.getFullPathName();

    // Opening a FIFO for reading would wait for a writer, and a device may never end: only what is a small
    // regular file before it is opened is opened at all.
    struct stat before
    {
    };
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &before) != 0 || ! isSmallRegularFile (before, maxBytes))
        return false;

    const OpenFile opened (path.toRawUTF8());
    struct stat after
    {
    };
    if (opened.descriptor < 0 || ::fstat (opened.descriptor, &after) != 0 || ! isSmallRegularFile (after, maxBytes))
        return false;

    // One byte more than it measured: a file that grew since is refused.
    const auto measured = (juce::int64) after.st_size;
    contents.setSize ((size_t) measured + 1);
    auto* destination = static_cast<char*> (contents.getData());
    juce::int64 total = 0;

    while (total <= measured)
    {
        const auto count = ::read (opened.descriptor, destination + total, (size_t) (measured + 1 - total));
        if (count > 0)
            total += count;
        else if (count == 0)
            break;
        else if (errno != EINTR)
            total = measured + 1; // a failed read counts as refused
    }

    if (total > measured)
    {
        contents.reset();
        return false;
    }

    contents.setSize ((size_t) total);
    return true;
}

bool anythingExistsAt (const juce::File& file)
{
    struct stat info
    {
    };
    const auto path = file.getFullPathName();
    return path.isNotEmpty() && ::lstat (path.toRawUTF8(), &info) == 0;
}
#endif
} // namespace klv2850
