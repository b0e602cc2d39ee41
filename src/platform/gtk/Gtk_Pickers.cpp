// The desktop's choosers and pop-up menus through GTK 3. The runner does not link GTK: the library is
// opened the first time a chooser is wanted and the few functions used are looked up by name, so a game
// that never asks starts as fast as one built without it. The headers give the types only.
#include <gtk/gtk.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/Platform_DebugWindow.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Pickers.h"

namespace fs = std::filesystem;

namespace {

#define ZV_GTK_FUNCTIONS(X)                                                                                  \
    X(gtk_disable_setlocale)                                                                                 \
    X(gdk_set_allowed_backends)                                                                              \
    X(gtk_init_check)                                                                                        \
    X(gtk_events_pending)                                                                                    \
    X(gtk_main_iteration)                                                                                    \
    X(gtk_widget_destroy)                                                                                    \
    X(gtk_widget_show_all)                                                                                   \
    X(gtk_window_set_keep_above)                                                                             \
    X(gtk_dialog_run)                                                                                        \
    X(gtk_file_chooser_dialog_new)                                                                           \
    X(gtk_file_chooser_set_current_folder)                                                                   \
    X(gtk_file_chooser_set_current_name)                                                                     \
    X(gtk_file_chooser_set_filename)                                                                         \
    X(gtk_file_chooser_get_filename)                                                                         \
    X(gtk_file_chooser_add_filter)                                                                           \
    X(gtk_file_chooser_add_shortcut_folder)                                                                  \
    X(gtk_file_filter_new)                                                                                   \
    X(gtk_file_filter_set_name)                                                                              \
    X(gtk_file_filter_add_pattern)                                                                           \
    X(gtk_color_chooser_dialog_new)                                                                          \
    X(gtk_color_chooser_set_use_alpha)                                                                       \
    X(gtk_color_chooser_set_rgba)                                                                            \
    X(gtk_color_chooser_get_rgba)                                                                            \
    X(gtk_menu_new)                                                                                          \
    X(gtk_menu_item_new_with_mnemonic)                                                                       \
    X(gtk_separator_menu_item_new)                                                                           \
    X(gtk_menu_shell_append)                                                                                 \
    X(gtk_menu_popup_at_rect)                                                                                \
    X(gtk_widget_get_mapped)                                                                                 \
    X(gdk_get_default_root_window)                                                                           \
    X(gdk_display_get_default)                                                                               \
    X(gdk_display_get_default_seat)                                                                          \
    X(gdk_seat_get_pointer)                                                                                  \
    X(gdk_device_get_position)                                                                               \
    X(gdk_event_new)                                                                                         \
    X(gdk_event_set_device)                                                                                  \
    X(gdk_event_free)                                                                                        \
    X(g_signal_connect_data)                                                                                 \
    X(g_free)                                                                                                \
    X(g_object_unref)                                                                                        \
    X(gtk_print_operation_new)                                                                               \
    X(gtk_print_operation_set_job_name)                                                                      \
    X(gtk_print_operation_set_n_pages)                                                                       \
    X(gtk_print_operation_run)                                                                               \
    X(gtk_print_context_get_cairo_context)                                                                   \
    X(gtk_print_context_create_pango_layout)                                                                 \
    X(gtk_print_context_get_width)                                                                           \
    X(gtk_print_context_get_height)                                                                          \
    X(pango_font_description_from_string)                                                                    \
    X(pango_font_description_free)                                                                           \
    X(pango_layout_set_font_description)                                                                     \
    X(pango_layout_set_text)                                                                                 \
    X(pango_layout_get_pixel_size)                                                                           \
    X(pango_cairo_show_layout)                                                                               \
    X(cairo_move_to)

struct RGtk {
#define ZV_GTK_POINTER(name) decltype(&::name) name = nullptr;
    ZV_GTK_FUNCTIONS(ZV_GTK_POINTER)
#undef ZV_GTK_POINTER
};

// Loaded and started once; a failure (no library, no display it can open) stays for the process.
const RGtk* Gtk() {
    static RGtk api;
    static const bool ready = [] {
        // Kept loaded to the end: GTK cannot be started twice in a process, and memory it keeps for
        // the process would look leaked after an unload.
        void* lib = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!lib) return false;
        bool all = true;
#define ZV_GTK_LOOKUP(name)                                                                                  \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name));                                      \
    all = all && api.name;
        ZV_GTK_FUNCTIONS(ZV_GTK_LOOKUP)
#undef ZV_GTK_LOOKUP
        if (!all) return false;
        // GTK would set the process's locale from the environment, and numbers written by the game
        // would then change their decimal point.
        api.gtk_disable_setlocale();
        // The game's window is an X11 one wherever X11 is at hand (also through XWayland), and a menu
        // placed at a point of the screen needs the same: Wayland places no window by screen points.
        api.gdk_set_allowed_backends("x11,*");
        return api.gtk_init_check(nullptr, nullptr) != 0;
    }();
    return ready ? &api : nullptr;
}

// Lets GTK finish what closing a window left: the window goes from the screen before the game goes on.
void Drain(const RGtk& g) {
    while (g.gtk_events_pending()) g.gtk_main_iteration();
}

// The choosers may move the process's current folder; the game keeps its own.
class CKeepFolder {
  public:
    CKeepFolder() { m_folder = fs::current_path(m_error); }
    ~CKeepFolder() {
        if (!m_error) fs::current_path(m_folder, m_error);
    }
    CKeepFolder(const CKeepFolder&) = delete;
    CKeepFolder& operator=(const CKeepFolder&) = delete;
    const fs::path& Folder() const { return m_folder; }

  private:
    std::error_code m_error;
    fs::path m_folder;
};

bool IsFolder(const fs::path& p) {
    std::error_code e;
    return !p.empty() && fs::is_directory(p, e);
}

// GTK's patterns tell letter case apart; the games' never do ("*.BMP" finds "a.bmp"). Letters become
// a choice of both cases, and "*.*" lets names without a dot through as well.
std::string CaselessPattern(const std::string& pattern) {
    if (pattern == "*.*") return "*";
    std::string out;
    for (char c : pattern) {
        const char lower = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const char upper = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (lower == upper) {
            out += c;
        } else {
            out.append("[").append(1, lower).append(1, upper).append("]");
        }
    }
    return out;
}

// The dialog's answer: the path it gives, when it was accepted.
bool RunFileDialog(const RGtk& g, GtkWidget* dialog, std::string& chosen) {
    GtkFileChooser* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    g.gtk_window_set_keep_above(reinterpret_cast<GtkWindow*>(dialog), TRUE);
    bool ok = false;
    if (g.gtk_dialog_run(reinterpret_cast<GtkDialog*>(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = g.gtk_file_chooser_get_filename(chooser)) {
            chosen = name;
            g.g_free(name);
            ok = true;
        }
    }
    g.gtk_widget_destroy(dialog);
    Drain(g);
    return ok;
}

// A menu's items get access keys of their own: the first letter or digit of the caption not taken by
// an item above it. Underscores of the caption itself stay plain.
std::string MnemonicCaption(const std::string& caption, bool used[36]) {
    std::string out;
    bool marked = false;
    for (char c : caption) {
        int key = -1;
        if (c >= 'a' && c <= 'z') key = c - 'a';
        if (c >= 'A' && c <= 'Z') key = c - 'A';
        if (c >= '0' && c <= '9') key = 26 + c - '0';
        if (!marked && key >= 0 && !used[key]) {
            used[key] = true;
            marked = true;
            out += '_';
        }
        if (c == '_') out += '_';
        out += c;
    }
    return out;
}

struct RMenuRun {
    int32_t chosen = -1;
    bool open = true;
};
struct RMenuItem {
    RMenuRun* run;
    int32_t number;
};

void OnItemActivate(GtkMenuItem*, gpointer data) {
    const RMenuItem* item = static_cast<const RMenuItem*>(data);
    item->run->chosen = item->number;
}
void OnMenuDeactivate(GtkMenuShell*, gpointer data) {
    static_cast<RMenuRun*>(data)->open = false;
}

// A text printed page by page: the lines that fit between the margins, in a fixed-pitch font so the
// columns of the information stay.
struct RPrintJob {
    const RGtk* g;
    std::vector<std::string> lines;
    double margin;
    int32_t perPage = 1;
    PangoFontDescription* font;
};

PangoLayout* LineLayout(RPrintJob& job, GtkPrintContext* context, const std::string& text) {
    PangoLayout* layout = job.g->gtk_print_context_create_pango_layout(context);
    job.g->pango_layout_set_font_description(layout, job.font);
    job.g->pango_layout_set_text(layout, text.empty() ? " " : text.c_str(), -1);
    return layout;
}

// The margin is kept to a sixth of the page, so a coarse printer still has room for text.
double Margin(const RPrintJob& job, double pageSide) {
    return std::fmin(job.margin, pageSide / 6);
}

void OnBeginPrint(GtkPrintOperation* op, GtkPrintContext* context, gpointer data) {
    RPrintJob& job = *static_cast<RPrintJob*>(data);
    PangoLayout* layout = LineLayout(job, context, "Xg");
    int w = 0, lineHeight = 1;
    job.g->pango_layout_get_pixel_size(layout, &w, &lineHeight);
    job.g->g_object_unref(layout);
    const double h = job.g->gtk_print_context_get_height(context);
    const double usable = h - 2 * Margin(job, h);
    job.perPage = std::max(1, int32_t(usable / std::max(lineHeight, 1)));
    const int32_t lines = std::max<int32_t>(int32_t(job.lines.size()), 1);
    job.g->gtk_print_operation_set_n_pages(op, (lines + job.perPage - 1) / job.perPage);
}

void OnDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data) {
    RPrintJob& job = *static_cast<RPrintJob*>(data);
    cairo_t* cr = job.g->gtk_print_context_get_cairo_context(context);
    const double left = Margin(job, job.g->gtk_print_context_get_width(context));
    double y = Margin(job, job.g->gtk_print_context_get_height(context));
    const size_t first = size_t(page) * size_t(job.perPage);
    for (size_t k = first; k < job.lines.size() && k < first + size_t(job.perPage); ++k) {
        PangoLayout* layout = LineLayout(job, context, job.lines[k]);
        int w = 0, h = 0;
        job.g->pango_layout_get_pixel_size(layout, &w, &h);
        job.g->cairo_move_to(cr, left, y);
        job.g->pango_cairo_show_layout(cr, layout);
        job.g->g_object_unref(layout);
        y += h;
    }
}

} // namespace

bool Platform_PrintText(const std::string& title, const std::string& text, double margin) {
    if (!Platform_PickersNative()) return false;
    const RGtk& g = *Gtk();
    RPrintJob job{&g, {}, margin, 1, g.pango_font_description_from_string("Monospace 10")};
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        job.lines.push_back(std::move(line));
        at = end + 1;
    }
    GtkPrintOperation* op = g.gtk_print_operation_new();
    g.gtk_print_operation_set_job_name(op, title.c_str());
    g.g_signal_connect_data(op, "begin-print", G_CALLBACK(OnBeginPrint), &job, nullptr, GConnectFlags(0));
    g.g_signal_connect_data(op, "draw-page", G_CALLBACK(OnDrawPage), &job, nullptr, GConnectFlags(0));
    const GtkPrintOperationResult result =
        g.gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, nullptr);
    g.g_object_unref(op);
    g.pango_font_description_free(job.font);
    Drain(g);
    return result == GTK_PRINT_OPERATION_RESULT_APPLY;
}

bool Platform_PickersNative() {
    return Platform_CanShowDialogs() && Gtk();
}

bool Platform_PickFile(bool save, const std::vector<PlatformFileFilter>& filters, const std::string& proposed,
                       const std::string& startFolder, std::string& chosen) {
    if (!Platform_PickersNative()) return false;
    const RGtk& g = *Gtk();
    CKeepFolder keep;
    GtkWidget* dialog = g.gtk_file_chooser_dialog_new(
        save ? "Save File" : "Open File", nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    for (const PlatformFileFilter& f : filters) {
        GtkFileFilter* filter = g.gtk_file_filter_new();
        g.gtk_file_filter_set_name(filter, f.name.c_str());
        for (const std::string& p : f.patterns)
            g.gtk_file_filter_add_pattern(filter, CaselessPattern(p).c_str());
        g.gtk_file_chooser_add_filter(chooser, filter);
    }
    const fs::path start = IsFolder(startFolder) ? fs::path(startFolder) : keep.Folder();
    g.gtk_file_chooser_set_current_folder(chooser, start.c_str());
    if (!proposed.empty()) {
        const fs::path name = start / proposed;
        if (IsFolder(name.parent_path()))
            g.gtk_file_chooser_set_current_folder(chooser, name.parent_path().c_str());
        if (save) {
            g.gtk_file_chooser_set_current_name(chooser, name.filename().c_str());
        } else {
            std::error_code e;
            if (fs::exists(name, e)) g.gtk_file_chooser_set_filename(chooser, name.c_str());
        }
    }
    return RunFileDialog(g, dialog, chosen);
}

bool Platform_PickFolder(const std::string& title, const std::string& startFolder,
                         const std::string& shortcut, std::string& chosen) {
    if (!Platform_PickersNative()) return false;
    const RGtk& g = *Gtk();
    CKeepFolder keep;
    GtkWidget* dialog = g.gtk_file_chooser_dialog_new(
        title.empty() ? "Select Folder" : title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
        "_Cancel", GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    const fs::path start = IsFolder(startFolder) ? fs::path(startFolder) : keep.Folder();
    g.gtk_file_chooser_set_current_folder(chooser, start.c_str());
    if (IsFolder(shortcut)) g.gtk_file_chooser_add_shortcut_folder(chooser, shortcut.c_str(), nullptr);
    return RunFileDialog(g, dialog, chosen);
}

int32_t Platform_PickColor(int32_t bgr) {
    if (!Platform_PickersNative()) return -1;
    const RGtk& g = *Gtk();
    GtkWidget* dialog = g.gtk_color_chooser_dialog_new("Color", nullptr);
    GtkColorChooser* chooser = reinterpret_cast<GtkColorChooser*>(dialog);
    g.gtk_color_chooser_set_use_alpha(chooser, FALSE);
    const GdkRGBA preset{(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0,
                         1.0};
    g.gtk_color_chooser_set_rgba(chooser, &preset);
    g.gtk_window_set_keep_above(reinterpret_cast<GtkWindow*>(dialog), TRUE);
    int32_t result = -1;
    if (g.gtk_dialog_run(reinterpret_cast<GtkDialog*>(dialog)) == GTK_RESPONSE_OK) {
        GdkRGBA c{};
        g.gtk_color_chooser_get_rgba(chooser, &c);
        auto byte = [](double v) { return int32_t(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255)); };
        result = byte(c.red) | byte(c.green) << 8 | byte(c.blue) << 16;
    }
    g.gtk_widget_destroy(dialog);
    Drain(g);
    return result;
}

int32_t Platform_PopupMenu(const std::vector<std::string>& captions, bool atPointer, int32_t x, int32_t y) {
    if (!Platform_PickersNative()) return -1;
    const RGtk& g = *Gtk();
    RMenuRun run;
    std::vector<RMenuItem> items;
    items.reserve(captions.size());
    GtkWidget* menu = g.gtk_menu_new();
    bool used[36] = {};
    for (const std::string& caption : captions) {
        if (caption == "-") {
            g.gtk_menu_shell_append(reinterpret_cast<GtkMenuShell*>(menu), g.gtk_separator_menu_item_new());
            continue;
        }
        GtkWidget* item = g.gtk_menu_item_new_with_mnemonic(MnemonicCaption(caption, used).c_str());
        items.push_back(RMenuItem{&run, int32_t(items.size())});
        g.g_signal_connect_data(item, "activate", G_CALLBACK(OnItemActivate), &items.back(), nullptr,
                                GConnectFlags(0));
        g.gtk_menu_shell_append(reinterpret_cast<GtkMenuShell*>(menu), item);
    }
    g.g_signal_connect_data(menu, "deactivate", G_CALLBACK(OnMenuDeactivate), &run, nullptr,
                            GConnectFlags(0));
    g.gtk_widget_show_all(menu);
    // The menu hangs from a point of the whole screen, since the game's window is not GTK's; a press
    // of the pointer there stands for the click that opened it.
    GdkDevice* pointer = g.gdk_seat_get_pointer(g.gdk_display_get_default_seat(g.gdk_display_get_default()));
    if (atPointer) g.gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkWindow* root = g.gdk_get_default_root_window();
    GdkEvent* press = g.gdk_event_new(GDK_BUTTON_PRESS);
    press->button.window = root;
    press->button.time = GDK_CURRENT_TIME;
    press->button.x_root = press->button.x = x;
    press->button.y_root = press->button.y = y;
    g.gdk_event_set_device(press, pointer);
    const GdkRectangle at{x, y, 1, 1};
    g.gtk_menu_popup_at_rect(reinterpret_cast<GtkMenu*>(menu), root, &at, GDK_GRAVITY_NORTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, press);
    // The event holds no reference on the root window, which stays GDK's.
    press->button.window = nullptr;
    g.gdk_event_free(press);
    // A menu that could not take the pointer and keyboard never shows, and nothing would close it.
    if (!g.gtk_widget_get_mapped(menu)) run.open = false;
    while (run.open) g.gtk_main_iteration();
    // The chosen item is activated after the menu closes, within the same pass of events.
    Drain(g);
    g.gtk_widget_destroy(menu);
    Drain(g);
    return run.chosen;
}
