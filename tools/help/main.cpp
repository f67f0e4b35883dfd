// Writes the program's help: an index with the first steps and the language, and a page for every
// built-in command. Each page's example is run with `tolmo run` while the help is made, so a page
// shows the drawing and the text the example really gives, and a broken example stops the build.
//
//   tolmo_help_gen --tolmo PATH --out DIR --work DIR [--size WxH]

#include "Help.h"

#include "commands/CommandHandler.h"
#include "text/Encoding.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const char* const kStyle =
    "<style>"
    "body{font-family:sans-serif;margin:12px 18px;}"
    "h1{color:#1f5f9f;} h2{color:#1f5f9f;margin-top:18px;}"
    "pre{background:#f4f7fb;border:1px solid #c8d4e4;padding:6px;}"
    "table{border-collapse:collapse;} td,th{border:1px solid #c8d4e4;padding:3px 6px;vertical-align:top;}"
    "th{background:#e6eef8;text-align:left;} .nav{font-size:small;}"
    "</style>";

struct TOptions
{
    std::string Tolmo;
    fs::path Out;
    fs::path Work;
    std::string Size = "320x240";
};

std::string Escape(const std::string& text)
{
    std::string out;
    for (char ch : text)
    {
        switch (ch)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string ShellQuote(const std::string& text)
{
    std::string out = "'";
    for (char ch : text)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\"><title>" + Escape(title)
        + "</title>" + kStyle + "</head><body>\n" + body + "</body></html>\n";
}

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "Nie udało się zapisać pliku %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the example prints, or nothing when the run failed (the reason is on stderr).
struct TRunResult
{
    bool Ok = false;
    std::string Output;
};

TRunResult RunExample(const TOptions& options, const THelpTopic& topic)
{
    const fs::path program = options.Work / (topic.Id + ".tgo");
    const fs::path errors = options.Work / (topic.Id + ".err");
    // Marked UTF-8, one of the forms program files are read in.
    if (!WriteText(program, "\xEF\xBB\xBF" + topic.Example))
        return {};
    std::string command = ShellQuote(options.Tolmo) + " run " + ShellQuote(program.string()) + " --no-wait";
    if (topic.Picture)
        command += " --image " + ShellQuote((options.Out / "obrazy" / (topic.Id + ".jpg")).string()) + " --size "
            + ShellQuote(options.Size);
    command += " 2>" + ShellQuote(errors.string());

    TRunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, got);
    const int status = pclose(pipe);
    // A warning or a hint in an example would teach pupils to overlook them.
    result.Ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ReadText(errors).empty();
    if (!result.Ok)
        std::fprintf(stderr, "Przykład polecenia %s nie działa:\n%s\n%s", topic.Title.c_str(), topic.Example.c_str(),
                     ReadText(errors).c_str());
    return result;
}

std::string Join(const std::vector<std::string>& names, const std::string& skip)
{
    std::string out;
    for (const std::string& name : names)
    {
        if (name == skip)
            continue;
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

// The index's anchor of a group's heading: the link back from a command's page shows the whole
// group with its table's header, not the command's row cut at the window's top edge.
std::string GroupAnchor(const std::vector<THelpTopic>& topics, const std::string& group)
{
    int number = 0;
    std::string last;
    for (const THelpTopic& topic : topics)
    {
        if (topic.Group != last)
        {
            ++number;
            last = topic.Group;
        }
        if (topic.Group == group)
            return "grupa" + std::to_string(number);
    }
    return "polecenia";
}

std::string CommandPage(const TOptions& options, const THelpTopic& topic, const TRunResult& run)
{
    std::string body = "<p class=\"nav\"><a href=\"../index.html\">Spis treści</a> &middot; <a href=\"../index.html#"
        + GroupAnchor(HelpTopics(), topic.Group) + "\">" + Escape(topic.Group) + "</a></p>\n";
    body += "<h1>" + Escape(topic.Title) + "</h1>\n";
    const std::string others = Join(AcceptedSpellings(topic), topic.Title);
    if (!others.empty())
        body += "<p><b>Można też pisać:</b> " + Escape(others) + "</p>\n";
    body += "<p><b>Parametry:</b> " + (topic.Parameters.empty() ? std::string("brak") : topic.Parameters) + "</p>\n";
    body += topic.Description + "\n";
    body += "<h2>Przykład</h2>\n<pre>" + Escape(topic.Example) + "</pre>\n";
    if (topic.Picture)
    {
        const size_t x = options.Size.find('x');
        body += "<p>Rysunek:</p>\n<p><img src=\"../obrazy/" + topic.Id + ".jpg\" width=\"" + options.Size.substr(0, x)
            + "\" height=\"" + options.Size.substr(x + 1) + "\" alt=\"rysunek przykładu\"></p>\n";
    }
    if (!run.Output.empty())
        body += "<p>W oknie tekstowym:</p>\n<pre>" + Escape(run.Output) + "</pre>\n";
    return Page(topic.Title + " - pomoc Tolmo 3D LOGO", body);
}

std::string IndexPage(const std::vector<THelpTopic>& topics)
{
    std::string body = "<h1>Tolmo 3D LOGO &ndash; pomoc</h1>\n"
                       "<p>Tolmo 3D LOGO to środowisko do nauki programowania w języku Logo. Żółw Tolmo "
                       "chodzi w przestrzeni i rysuje linie oraz wypełnione kolorem lub obrazkiem wielokąty "
                       "&ndash; tak, jak mu każesz w programie.</p>\n"
                       "<p><a href=\"#start\">Jak zacząć</a> &middot; <a href=\"#jezyk\">Język</a> &middot; "
                       "<a href=\"#polecenia\">Polecenia</a> &middot; <a href=\"druk3d.html\">Drukowanie w 3D</a></p>\n";
    body += HelpIntroduction();
    body += "<h2 id=\"polecenia\">Polecenia</h2>\n";
    std::string group;
    for (const THelpTopic& topic : topics)
    {
        if (topic.Group != group)
        {
            if (!group.empty())
                body += "</table>\n";
            group = topic.Group;
            body += "<h3 id=\"" + GroupAnchor(topics, group) + "\">" + Escape(group)
                + "</h3>\n<table>\n<tr><th>Polecenie</th><th>Inne nazwy</th><th>Parametry</th></tr>\n";
        }
        body += "<tr><td><a id=\"" + topic.Id + "\" href=\"polecenia/" + topic.Id + ".html\">" + Escape(topic.Title)
            + "</a></td><td>" + Escape(Join(AcceptedSpellings(topic), topic.Title)) + "</td><td>" + topic.Parameters + "</td></tr>\n";
    }
    if (!group.empty())
        body += "</table>\n";
    return Page("Pomoc - Tolmo 3D LOGO", body);
}

// Every word of every page, one a line with the page ("IDZ<tab>idz"): F1 in the editor opens
// the page of the command at the caret by it.
std::string WordList(const std::vector<THelpTopic>& topics)
{
    std::string list;
    for (const THelpTopic& topic : topics)
        for (const std::string& word : SpelledWords(topic))
            list += word + "\t" + topic.Id + "\n";
    return list;
}

// Every command of the handler has its page, and every name a page gives is a command.
bool CheckCoverage(const std::vector<THelpTopic>& topics)
{
    std::set<std::string> documented;
    for (const THelpTopic& topic : topics)
        documented.insert(topic.Names.begin(), topic.Names.end());
    std::set<std::string> known;
    bool ok = true;
    for (const std::string& nameCp1250 : TTolmoCommandHandler::BuiltInCommandNames())
    {
        const std::string name = Cp1250ToUtf8(nameCp1250);
        known.insert(name);
        if (!IsInternalCommandName(name) && !documented.count(name))
        {
            std::fprintf(stderr, "Polecenie %s nie ma strony w pomocy.\n", name.c_str());
            ok = false;
        }
    }
    for (const std::string& name : documented)
        if (!known.count(name))
        {
            std::fprintf(stderr, "Pomoc opisuje nieznane polecenie %s.\n", name.c_str());
            ok = false;
        }
    return ok;
}

bool ParseOptions(int argc, char* argv[], TOptions& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--tolmo")
            options.Tolmo = value;
        else if (key == "--out")
            options.Out = value;
        else if (key == "--work")
            options.Work = value;
        else if (key == "--size")
            options.Size = value;
        else
            return false;
    }
    return argc % 2 == 1 && !options.Tolmo.empty() && !options.Out.empty() && !options.Work.empty()
        && options.Size.find('x') != std::string::npos;
}

} // namespace

int main(int argc, char* argv[])
{
    TOptions options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "Użycie: tolmo_help_gen --tolmo PROGRAM --out KATALOG --work KATALOG [--size SxW]\n");
        return 64;
    }
    const std::vector<THelpTopic>& topics = HelpTopics();
    if (!CheckCoverage(topics))
        return 1;

    std::error_code error;
    fs::remove(options.Out / "index.html", error);
    fs::create_directories(options.Out / "polecenia", error);
    fs::create_directories(options.Out / "obrazy", error);
    fs::create_directories(options.Work, error);
    bool ok = true;
    for (const THelpTopic& topic : topics)
    {
        const TRunResult run = RunExample(options, topic);
        const bool written = run.Ok && WriteText(options.Out / "polecenia" / (topic.Id + ".html"), CommandPage(options, topic, run));
        ok = written && ok;
    }
    ok = WriteText(options.Out / "druk3d.html",
                   Page("Drukowanie w 3D - pomoc Tolmo 3D LOGO",
                        "<p class=\"nav\"><a href=\"index.html\">Spis treści</a></p>\n" + std::string(HelpPrinting())))
         && ok;
    ok = WriteText(options.Out / "slowa.txt", WordList(topics)) && ok;
    // The index goes last: it is what the build waits for, so a failed run is tried again.
    return ok && WriteText(options.Out / "index.html", IndexPage(topics)) ? 0 : 1;
}
