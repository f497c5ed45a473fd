#include "forms/startup/StartUpLimits.h"

#include "forms/messages/Quoted.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <cerrno>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>

namespace {

// Qt's raster backing store on X11 has image formats for screens of 15, 16, 24 and 30 bits a pixel, and
// none for 8, whatever the visual class: a window there stays black and every paint warns.
constexpr int LeastPaintedDepth = 15;

// The program holds 9 files open at once on a bare X server; a desktop's session and accessibility
// buses, its input method and fontconfig's caches take a few more each. With fewer free, Qt and GLib
// fail each their own way, none of them with a word that says so: a black window that ignores its
// close, a trap, a report that Qt has no "xcb" plugin.
constexpr int LeastFreeFiles = 32;

// Below about 100 KiB of stack, both the program and a plain Qt window crash while Qt starts, with
// nothing said: fontconfig recurses deeply reading its configuration. The program's fonts and settings
// take a little more than the plain window's. Half again as much leaves room for a desktop whose fonts
// are set up more deeply.
constexpr rlim_t LeastStackKiB = 160;

// The scale that the settings may ask for, alone or together. A quarter undoes a screen of four times
// the pixels, and eight times fills an 8K screen with the window. Past them Qt acts on what it is given:
// at 0 it makes no window and never ends, below 0 its windows have sizes such as 65376, and at 100 it
// asks the X server for a buffer larger than shared memory can be, and hangs.
constexpr double LeastScale = 0.25;
constexpr double MostScale = 8;
// Qt's scale at a font resolution of 96 dots an inch is 1.
constexpr double DotsAtScaleOne = 96;

// Files that this process can still open, up to Wanted.
int FreeFiles(int Wanted) {
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0)
        return Wanted;
    int Free = 0;
    for (rlim_t Descriptor = 0; Descriptor < Limit.rlim_cur && Free < Wanted; ++Descriptor)
        if (fcntl(static_cast<int>(Descriptor), F_GETFD) == -1 && errno == EBADF)
            ++Free;
    return Free;
}

// The value of Name as Qt reads it when it is a number that Qt would act on, and not one within From
// and To: Qt reads only what it can parse, and overlooks the rest.
std::optional<std::string> Refused(const char* Name, double From, double To, bool Whole, bool List) {
    const QByteArray Value = qgetenv(Name);
    if (Value.isNull())
        return std::nullopt;
    // A list is one factor a screen, each "FACTOR" or "SCREEN=FACTOR", split at ";".
    for (const QByteArray& Entry : List ? Value.split(';') : QList<QByteArray>{Value}) {
        const QByteArray Factor = List && Entry.contains('=') ? Entry.mid(Entry.lastIndexOf('=') + 1) : Entry;
        // Blanks read as the number 0, but Qt overlooks them, as it does every value that is no number.
        if (Factor.trimmed().isEmpty())
            continue;
        bool IsNumber = false;
        const double Number = Whole ? Factor.toInt(&IsNumber, 0) : Factor.toDouble(&IsNumber);
        if (IsNumber && !(Number >= From && Number <= To))
            return Value.toStdString();
    }
    return std::nullopt;
}

// What the user's settings ask of Qt's scaling that it would act on absurdly.
std::optional<std::string> AbsurdScaling() {
    struct Setting {
        const char* Name;
        double From, To;
        bool Whole, List;
        const char* Range;
    };
    const Setting Settings[] = {
        {"QT_SCALE_FACTOR", LeastScale, MostScale, false, false, "a value from 0.25 to 8"},
        {"QT_SCREEN_SCALE_FACTORS", LeastScale, MostScale, false, true, "values each from 0.25 to 8"},
        {"QT_FONT_DPI", LeastScale * DotsAtScaleOne, MostScale * DotsAtScaleOne, true, false,
         "a value from 24 to 768"},
    };
    for (const Setting& Each : Settings)
        if (const auto Value = Refused(Each.Name, Each.From, Each.To, Each.Whole, Each.List))
            return std::string(Each.Name) + " is " + Quoted(*Value) + ", and the program starts only with " +
                   Each.Range;
    return std::nullopt;
}

} // namespace

std::optional<std::string> UnmetLimit() {
    if (rlimit Stack{}; getrlimit(RLIMIT_STACK, &Stack) == 0 && Stack.rlim_cur != RLIM_INFINITY &&
                        Stack.rlim_cur < LeastStackKiB * 1024)
        return "too little stack: the limit of " + std::to_string(Stack.rlim_cur / 1024) +
               " KiB (ulimit -s) is below the " + std::to_string(LeastStackKiB) + " KiB the program needs";
    if (const int Free = FreeFiles(LeastFreeFiles); Free < LeastFreeFiles) {
        rlimit Limit{};
        getrlimit(RLIMIT_NOFILE, &Limit);
        return "too few files can be opened: the limit of " + std::to_string(Limit.rlim_cur) +
               " open files (ulimit -n) leaves " + std::to_string(Free) + " free, and the program needs " +
               std::to_string(LeastFreeFiles);
    }
    return AbsurdScaling();
}

void ShareOneHeapUnderAnAddressLimit() {
    // Each thread that allocates gets a heap of its own, which reserves 64 MiB of address space up
    // front: under a limit, two of them take what a window of 4K needs for its image.
    if (rlimit Space{}; getrlimit(RLIMIT_AS, &Space) == 0 && Space.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
}

std::optional<std::string> UnusableScreen(const QScreen* Screen) {
    // Qt would abort once the window is made.
    if (Screen == nullptr)
        return "Qt's platform plugin " + Quoted(QGuiApplication::platformName().toStdString()) +
               " has no screen to show the window on";
    if (Screen->depth() < LeastPaintedDepth)
        return "the screen has " + std::to_string(Screen->depth()) + " bits a pixel, and Qt paints only on " +
               std::to_string(LeastPaintedDepth) + " or more";
    // The settings together, or the display's own resolution.
    if (const double Scale = Screen->devicePixelRatio(); !(Scale >= LeastScale && Scale <= MostScale))
        return "the screen's scale is " + QByteArray::number(Scale).toStdString() +
               ", and the program starts only with a scale from 0.25 to 8";
    return std::nullopt;
}
