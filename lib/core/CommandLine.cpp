#include "core/CommandLine.h"

#include "core/Console.h"

#include <cstdlib>

namespace {

constexpr std::string_view ProgramName = "sporeni";

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// One entry of QT_QPA_PLATFORM ("xcb", "wayland-egl", "offscreen:configfile=...").
bool PlatformNeedsDisplay(std::string_view entry)
{
    const std::string_view name = entry.substr(0, entry.find(':'));
    return name == "xcb" || name.starts_with("wayland");
}

std::string Help(Conventions conventions)
{
    std::string text;
    text += "Použití: ";
    text += ProgramName;
    text += " [VOLBA]\n";
    if (conventions == Conventions::Windows) {
        // Started from the Start menu, the working folder is the one it was
        // installed into, where the installer put both texts.
        text += "Spoření: výpočet úrokování vkladu se složeným úročením. Otevře jedno okno.\n"
                "Texty uvod.txt a M5.txt čte z pracovní složky; zástupce v nabídce Start\n"
                "ji nastavuje na složku, do které se program nainstaloval.\n"
                "\n"
                "Volby:\n"
                "  /?, -h, --help  vypíše tuto nápovědu a skončí\n"
                "      --version   vypíše název a verzi programu a skončí\n";
    } else {
        text += "Spoření: výpočet úrokování vkladu se složeným úročením. Otevře jedno okno,\n"
                "a proto potřebuje grafické prostředí (X11 nebo Wayland). Texty uvod.txt\n"
                "a M5.txt čte z pracovního adresáře.\n"
                "\n"
                "Volby:\n"
                "  -h, --help     vypíše tuto nápovědu a skončí\n"
                "      --version  vypíše název a verzi programu a skončí\n";
    }
    return text;
}

std::string Complaint(std::string_view what)
{
    std::string text(ProgramName);
    text += ": ";
    text += what;
    text += "\nNápovědu vypíše: ";
    text += ProgramName;
    text += " --help\n";
    return text;
}

} // namespace

DisplayEnvironment DisplayEnvironmentOfProcess()
{
    DisplayEnvironment environment{Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
#ifdef _WIN32
    // Windows always has its desktop; Qt's platform there needs no variable.
    if (environment.platform.empty())
        environment.platform = "windows";
#endif
    return environment;
}

Conventions ConventionsOfPlatform()
{
#ifdef _WIN32
    return Conventions::Windows;
#else
    return Conventions::Unix;
#endif
}

std::string PlatformWithFontEngine(std::string_view platform)
{
    // Qt's own GDI and DirectWrite engines crop every glyph to the box that
    // GetGlyphOutline reports for it, and Wine reports boxes that miss a
    // column or a row of what it draws from a face's bitmap strikes ("0"
    // loses its left stroke); its Tahoma's smallest strikes draw "ů" as a
    // box. FreeType reads the same face's outlines and hints itself, and
    // draws alike under Wine and on Windows.
    constexpr std::string_view Windows = "windows";
    constexpr std::string_view Engine = "fontengine=freetype";
    if (platform.empty() || platform == Windows)
        return std::string(Windows) + ":" + std::string(Engine);
    if (!platform.starts_with("windows:") || platform.find(';') != std::string_view::npos
        || platform.find("fontengine=") != std::string_view::npos)
        return std::string(platform);
    return std::string(platform) + "," + std::string(Engine);
}

bool HasDisplay(const DisplayEnvironment& environment)
{
    if (!environment.x11Display.empty() || !environment.waylandDisplay.empty())
        return true;
    // Qt tries a list's entries in turn ("wayland;xcb").
    std::string_view platforms = environment.platform;
    while (!platforms.empty()) {
        const auto end = platforms.find(';');
        const std::string_view entry = platforms.substr(0, end);
        if (!entry.empty() && !PlatformNeedsDisplay(entry))
            return true;
        if (end == std::string_view::npos)
            break;
        platforms.remove_prefix(end + 1);
    }
    return false;
}

StartAnswer AnswerCommandLine(const std::vector<std::string_view>& arguments, const DisplayEnvironment& environment,
                              std::string_view version, Conventions conventions)
{
    bool help = false;
    bool showVersion = false;
    bool optionsEnded = false;
    for (const std::string_view argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded
                   && (argument == "-h" || argument == "--help"
                       || (conventions == Conventions::Windows && argument == "/?"))) {
            help = true;
        } else if (!optionsEnded && argument == "--version") {
            showVersion = true;
        } else if (!optionsEnded && argument.size() > 1
                   && (argument.front() == '-' || (conventions == Conventions::Windows && argument.front() == '/'))) {
            return {false, 2, {}, Complaint("neznámá volba „" + std::string(argument) + "“")};
        } else {
            return {false,
                    2,
                    {},
                    Complaint("nečekaný argument „" + std::string(argument)
                              + "“; program nebere žádné soubory ani jiné argumenty")};
        }
    }
    if (help)
        return {false, 0, Help(conventions), {}};
    if (showVersion)
        return {false, 0, std::string(ProgramName) + " " + std::string(version) + "\n", {}};
    if (!HasDisplay(environment))
        return {false,
                1,
                {},
                std::string(ProgramName)
                    + ": potřebuje grafické prostředí (X11 nebo Wayland), ale není nastaveno DISPLAY ani "
                      "WAYLAND_DISPLAY\n"};
    return {true, 0, {}, {}};
}

StartAnswer AnswerProcessCommandLine(int argc, char* argv[], std::string_view version)
{
    const std::vector<std::string> owned = ProgramArguments(argc, argv);
    const std::vector<std::string_view> arguments(owned.begin(), owned.end());
    return AnswerCommandLine(arguments, DisplayEnvironmentOfProcess(), version, ConventionsOfPlatform());
}
