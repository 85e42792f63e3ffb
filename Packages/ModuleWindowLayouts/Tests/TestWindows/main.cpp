// A small X client for the window tests and benchmark. It maps the windows its arguments name,
// each with WM_CLASS, _NET_WM_NAME, WM_NAME, _NET_WM_PID (its own pid) and a user-set position
// and size with static gravity, so the window manager leaves the client window where it asked.
// It prints "ready" once the server has them all and lives until its standard input closes.
//
//     brimvale-test-windows --window='<class>|<title>|<kind>|<x>,<y>,<width>,<height>' ...
//     brimvale-test-windows --many=<count>      (normal windows of class "Bench", in a grid)
//
// Kinds: normal, untyped (no window type), dialog (transient for the first window), minimised
// (starts iconic), fullscreen, skiptaskbar, bordered (a 3-pixel border of its own, as
// `xterm -bw 3`), maximized (starts maximized both ways), compound (its title only in WM_NAME,
// as COMPOUND_TEXT; the title is given in UTF-8 and written as ISO 8859-7 there).
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Wanted {
    std::string className;
    std::string title;
    std::string kind = "normal";
    int x = 0, y = 0, width = 200, height = 150;
};

bool parse(const std::string& text, Wanted& wanted)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        fields.push_back(bar == std::string::npos ? text.substr(start) : text.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    if (fields.size() != 4)
        return false;
    wanted.className = fields[0];
    wanted.title = fields[1];
    wanted.kind = fields[2];
    return std::sscanf(fields[3].c_str(), "%d,%d,%d,%d", &wanted.x, &wanted.y, &wanted.width, &wanted.height) == 4;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void setAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, std::vector<xcb_atom_t> values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32, values.size(), values.data());
}

// ASCII stays as it is; two-byte UTF-8 of the Greek block (U+0391…U+03CE) goes to the right
// half of ISO 8859-7, designated once (ESC - F).
std::string compoundText(const std::string& utf8)
{
    std::string out;
    bool greek = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += char(byte);
            continue;
        }
        if (i + 1 >= utf8.size())
            break;
        const unsigned code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        if (!greek) {
            out += "\x1b-F";
            greek = true;
        }
        out += char(code - 0x0390 + 0xC0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Wanted> wantedWindows;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--window=", 0) == 0) {
            Wanted wanted;
            if (!parse(argument.substr(9), wanted)) {
                std::fprintf(stderr, "bad window: %s\n", argv[i]);
                return 2;
            }
            wantedWindows.push_back(wanted);
        } else if (argument.rfind("--many=", 0) == 0) {
            const int count = std::atoi(argument.c_str() + 7);
            for (int n = 0; n < count; ++n)
                wantedWindows.push_back({"Bench", "Bench " + std::to_string(n), "normal", 40 + (n % 10) * 120,
                                         40 + (n / 10) * 90, 100, 60});
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netWMName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netWMPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t typeNormal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t typeDialog = atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    const xcb_atom_t wmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t stateFullscreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
    const xcb_atom_t stateSkipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t stateMaximizedVert = atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t stateMaximizedHorz = atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t compoundTextType = atom(c, "COMPOUND_TEXT");
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());

    xcb_window_t first = XCB_WINDOW_NONE;
    for (const Wanted& wanted : wantedWindows) {
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel};
        const std::uint16_t border = wanted.kind == "bordered" ? 3 : 0;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(wanted.x), std::int16_t(wanted.y),
                          std::uint16_t(wanted.width), std::uint16_t(wanted.height), border,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        if (first == XCB_WINDOW_NONE)
            first = window;
        const std::string wmClass = wanted.className + '\0' + wanted.className + '\0';
        xcb_icccm_set_wm_class(c, window, wmClass.size(), wmClass.data());
        if (wanted.kind == "compound") {
            const std::string text = compoundText(wanted.title);
            xcb_icccm_set_wm_name(c, window, compoundTextType, 8, text.size(), text.data());
        } else {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWMName, utf8, 8, wanted.title.size(),
                                wanted.title.data());
            xcb_icccm_set_wm_name(c, window, XCB_ATOM_STRING, 8, wanted.title.size(), wanted.title.data());
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWMPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_size_hints_t hints{};
        xcb_icccm_size_hints_set_position(&hints, 1, wanted.x, wanted.y);
        xcb_icccm_size_hints_set_size(&hints, 1, wanted.width, wanted.height);
        xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_STATIC);
        xcb_icccm_set_wm_normal_hints(c, window, &hints);
        if (wanted.kind == "dialog") {
            setAtoms(c, window, windowType, {typeDialog});
            xcb_icccm_set_wm_transient_for(c, window, first);
        } else if (wanted.kind != "untyped") {
            setAtoms(c, window, windowType, {typeNormal});
        }
        if (wanted.kind == "fullscreen")
            setAtoms(c, window, wmState, {stateFullscreen});
        if (wanted.kind == "maximized")
            setAtoms(c, window, wmState, {stateMaximizedVert, stateMaximizedHorz});
        if (wanted.kind == "skiptaskbar")
            setAtoms(c, window, wmState, {stateSkipTaskbar});
        if (wanted.kind == "minimised") {
            xcb_icccm_wm_hints_t wmHints{};
            xcb_icccm_wm_hints_set_iconic(&wmHints);
            xcb_icccm_set_wm_hints(c, window, &wmHints);
        }
        xcb_map_window(c, window);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    char byte = 0;
    while (::read(0, &byte, 1) > 0) {
    }
    xcb_disconnect(c);
    return 0;
}
