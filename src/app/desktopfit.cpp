#include "app/desktopfit.h"

#include "app/xdesktop.h"
#include "common/screenfit.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Whether the program will draw through X with nothing set that changes how Qt measures the
// screen: then the X server is asked directly, as Qt would ask it.
bool measuredThroughX(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) {
        // Qt's own choice: X where the session offers nothing else.
        if (qEnvironmentVariableIsEmpty("DISPLAY") ||
            !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
            qgetenv("XDG_SESSION_TYPE") == "wayland")
            return false;
    } else if (platform != "xcb") {
        return false;
    }
    for (const char* name :
         {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS", "QT_USE_PHYSICAL_DPI",
          "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI"})
        if (qEnvironmentVariableIsSet(name)) return false;
    // Qt's own options that name another display or platform.
    for (int i = 1; i < argc; ++i) {
        QByteArray arg(argv[i]);
        if (arg.startsWith("--")) arg.remove(0, 1);
        if (arg.startsWith("-display") || arg.startsWith("-platform")) return false;
    }
    return true;
}

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* c, const QByteArray& name) {
    return xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData());
}

xcb_atom_t atomNamed(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookie, nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// xcb's value length is in bytes already, whatever the property's format.
QByteArray propertyBytes(xcb_connection_t* c, xcb_get_property_cookie_t cookie, int format) {
    const Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, cookie, nullptr));
    if (!r || r->format != format) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

// The X server's answers, every request sent before the first answer is waited for. Empty
// where it cannot be reached or has no RandR 1.5 (Qt then reads its screens another way).
std::optional<XDesktopFacts> askX() {
    int number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> hold(c, xcb_disconnect);
    if (xcb_connection_has_error(c)) return {};
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return {};
    const xcb_window_t root = it.data->root;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present) return {};

    constexpr uint32_t kLongs = 1 << 16;  // far more than any of these properties holds
    const auto version = xcb_randr_query_version(c, 1, 5);
    const auto monitorsAsked = xcb_randr_get_monitors(c, root, 1);
    const auto workAreaAtom = askAtom(c, QByteArrayLiteral("_NET_WORKAREA"));
    const auto ownerAtom = askAtom(c, "_XSETTINGS_S" + QByteArray::number(number));
    const auto settingsAtom = askAtom(c, QByteArrayLiteral("_XSETTINGS_SETTINGS"));
    const auto resources =
        xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kLongs);

    XDesktopFacts facts;
    {
        const Reply<xcb_randr_query_version_reply_t> v(
            xcb_randr_query_version_reply(c, version, nullptr));
        const Reply<xcb_randr_get_monitors_reply_t> m(
            xcb_randr_get_monitors_reply(c, monitorsAsked, nullptr));
        if (!v || v->major_version < 1 || (v->major_version == 1 && v->minor_version < 5) || !m)
            return {};
        for (auto i = xcb_randr_get_monitors_monitors_iterator(m.get()); i.rem;
             xcb_randr_monitor_info_next(&i))
            facts.monitors << QRect(i.data->x, i.data->y, i.data->width, i.data->height);
    }
    const xcb_atom_t workArea = atomNamed(c, workAreaAtom);
    const xcb_atom_t ownerName = atomNamed(c, ownerAtom);
    const xcb_atom_t settings = atomNamed(c, settingsAtom);
    facts.resources = propertyBytes(c, resources, 8);
    xcb_get_property_cookie_t areaAsked{};
    if (workArea != XCB_ATOM_NONE)
        areaAsked = xcb_get_property(c, 0, root, workArea, XCB_ATOM_CARDINAL, 0, 4);
    xcb_window_t settingsWindow = XCB_WINDOW_NONE;
    if (ownerName != XCB_ATOM_NONE) {
        const Reply<xcb_get_selection_owner_reply_t> o(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, ownerName), nullptr));
        if (o) settingsWindow = o->owner;
    }
    xcb_get_property_cookie_t settingsAsked{};
    if (settingsWindow != XCB_WINDOW_NONE && settings != XCB_ATOM_NONE)
        settingsAsked = xcb_get_property(c, 0, settingsWindow, settings, settings, 0, kLongs);
    if (workArea != XCB_ATOM_NONE) {
        const QByteArray area = propertyBytes(c, areaAsked, 32);
        if (area.size() >= 16) {
            const auto* v = reinterpret_cast<const uint32_t*>(area.constData());
            facts.workArea = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        }
    }
    if (settingsWindow != XCB_WINDOW_NONE && settings != XCB_ATOM_NONE)
        facts.settingsDpi =
            xsettingsInteger(propertyBytes(c, settingsAsked, 8), QByteArrayLiteral("Xft/DPI"));
    return facts;
}

// Elsewhere the desktop's screens are known only through an application object; this one
// is let go again before the program's own is made. It gets a copy of the arguments, since
// it takes Qt's own options out of what it is given.
std::optional<DesktopMeasure> askQt(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int count = argc;
    const QGuiApplication probe(count, args.data());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return DesktopMeasure{screen->availableGeometry().size(), screen->devicePixelRatio()};
}

}  // namespace

void fitProgramToDesktop(int argc, char** argv) {
    // A scale the user set is kept, and the program's is laid over it.
    bool given = false;
    double user = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    // One Qt would read otherwise than a plain number is left to Qt.
    const bool plain = !qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || (given && user > 0);
    if (!given || user <= 0) user = 1.0;
    std::optional<DesktopMeasure> desk;
    if (plain && measuredThroughX(argc, argv))
        if (const std::optional<XDesktopFacts> facts = askX()) desk = measureXDesktop(*facts, user);
    if (!desk) desk = askQt(argc, argv);
    if (!desk) return;
    const double factor =
        fitFactor(desk->workArea, QMarginsF(kFrameAllowance), QSizeF(kLargestScreen), desk->scale);
    if (factor >= 1.0) return;
    const ProgramScales scales = programScales(factor, desk->scale, user);
    if (!scales.qtScaleFactor.isEmpty()) qputenv("QT_SCALE_FACTOR", scales.qtScaleFactor);
    setProgramScale(scales.qtFactor);
    setDrawScale(scales.drawScale);
}
