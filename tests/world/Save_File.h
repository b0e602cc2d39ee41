// A saved-game file read field by field in the order its layout lays down, written apart from the
// runner's own reader so that one fault in both cannot hide. Numbers are kept by field name; the parse
// succeeds only when every byte of the file was read and every flag is 0 or 1.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace savefile {

// Parses a saved game from a byte string into plain records, reading each part in the order the
// layout fixes. Reader owns the single cursor, and Parse calls ReadVariables and ReadRoom, which
// in turn use ReadInstance and ReadValue. Named scalars go into Fields maps as doubles, whatever
// their width on disk, while texts, variable lists and nested records get members of their own.
// Every read first checks the bytes left, so a short file or a bad length throws. Parse turns any
// such exception into false with its message.
struct Value {
    int32_t kind = 0;
    double real = 0;
    std::string text;
};

struct Variable {
    int32_t index = 0;
    Value value;
    std::vector<std::vector<Value>> rows;
};

using Fields = std::map<std::string, double>;

struct Instance {
    Fields f;
    std::string initcode;
    std::vector<Variable> vars;
    // A linear scan that returns the first variable with this index, so with duplicates the
    // earliest read wins; nullptr when none matches.
    const Variable* Var(int32_t index) const {
        for (const Variable& v : vars)
            if (v.index == index) return &v;
        return nullptr;
    }
};

struct Room {
    Fields f;
    std::string caption, code;
    std::vector<Fields> backgrounds, views, tiles;
    std::vector<Instance> active, deactivated;
    // Active instances are searched before deactivated ones, so an id in both lists finds the
    // active one. at("id") relies on ReadInstance always storing "id" and throws for an Instance
    // built without it.
    const Instance* Find(int32_t id) const {
        for (const auto* list : {&active, &deactivated})
            for (const Instance& i : *list)
                if (i.f.at("id") == id) return &i;
        return nullptr;
    }
};

struct File {
    Fields head;
    int32_t globalsVersion = 0;
    std::vector<Variable> globals;
    // One entry per stored flag, each read through Bool, so anything other than 0 or 1 fails the
    // parse.
    std::vector<bool> globalvar;
    // A slot stays empty when its presence flag was 0.
    std::vector<std::optional<Room>> slots;
    int32_t lastInstanceId = 0, lastTileId = 0;
};

class Reader {
  public:
    explicit Reader(const std::string& bytes) : m_b(bytes) {}
    // True only once every byte has been consumed; Parse uses this to refuse trailing bytes.
    bool AtEnd() const { return m_p == m_b.size(); }

    int32_t Int() {
        int32_t v;
        // Take copies the four raw bytes in host byte order.
        Take(&v, 4);
        return v;
    }
    double Real() {
        double v;
        Take(&v, 8);
        return v;
    }
    bool Bool() {
        int32_t v = Int();
        // For example, a stored 2 throws "a flag of 2" rather than being read as true.
        if (v != 0 && v != 1) throw std::runtime_error("a flag of " + std::to_string(v));
        return v == 1;
    }
    std::string Str() {
        int32_t n = Int();
        // The length is compared with the bytes left, not added to m_p, so a huge prefix cannot
        // wrap. With 3 bytes left, n = 5 throws; n = 0 yields an empty text.
        if (n < 0 || size_t(n) > m_b.size() - m_p) throw std::runtime_error("a text past the end");
        std::string s = m_b.substr(m_p, size_t(n));
        m_p += size_t(n);
        return s;
    }
    // Reads the named fields into f: 'i' an Integer, 'r' a Real, 'b' a Boolean.
    void Into(Fields& f, std::initializer_list<std::pair<const char*, char>> names) {
        // Names are read in list order, which must match the file order. Int and Bool results are
        // widened to double for the map.
        for (const auto& [name, kind] : names) f[name] = kind == 'i' ? Int() : kind == 'r' ? Real() : Bool();
    }

  private:
    void Take(void* dst, size_t n) {
        // m_p never passes the size, so the subtraction cannot wrap. At cursor 10 of 12 bytes,
        // asking for 4 throws and leaves the cursor unchanged.
        if (n > m_b.size() - m_p) throw std::runtime_error("the file ends early");
        std::memcpy(dst, m_b.data() + m_p, n);
        m_p += n;
    }
    // Held by reference, so the string given to the constructor must outlive the Reader.
    const std::string& m_b;
    size_t m_p = 0;
};

// Kind, real and text are always all read, whatever the kind says.
inline Value ReadValue(Reader& r) {
    Value v;
    v.kind = r.Int();
    v.real = r.Real();
    v.text = r.Str();
    return v;
}

inline std::vector<Variable> ReadVariables(Reader& r) {
    // A version marker of 440 comes first. Each variable then holds an index, a Value, a row count
    // and, for each row, a count followed by that many Values.
    if (r.Int() != 440) throw std::runtime_error("a variable list of another version");
    std::vector<Variable> out(size_t(r.Int()));
    for (Variable& v : out) {
        v.index = r.Int();
        v.value = ReadValue(r);
        v.rows.resize(size_t(r.Int()));
        for (auto& row : v.rows) {
            row.resize(size_t(r.Int()));
            for (Value& e : row) e = ReadValue(r);
        }
    }
    return out;
}

inline Instance ReadInstance(Reader& r) {
    Instance i;
    r.Into(i.f, {{"id", 'i'}, {"sprite_index", 'i'}});
    r.Into(i.f, {{"image_index", 'r'},
                 {"image_speed", 'r'},
                 {"image_xscale", 'r'},
                 {"image_yscale", 'r'},
                 {"image_angle", 'r'},
                 {"image_alpha", 'r'}});
    r.Into(i.f, {{"image_blend", 'i'}, {"mask_index", 'i'}});
    r.Into(i.f, {{"depth", 'r'},
                 {"x", 'r'},
                 {"y", 'r'},
                 {"xstart", 'r'},
                 {"ystart", 'r'},
                 {"xprevious", 'r'},
                 {"yprevious", 'r'},
                 {"direction", 'r'},
                 {"speed", 'r'},
                 {"friction", 'r'},
                 {"gravity_direction", 'r'},
                 {"gravity", 'r'},
                 {"hspeed", 'r'},
                 {"vspeed", 'r'}});
    r.Into(i.f, {{"bbox_left", 'i'}, {"bbox_right", 'i'}, {"bbox_top", 'i'}, {"bbox_bottom", 'i'}});
    r.Into(i.f, {{"visible", 'b'}, {"solid", 'b'}, {"persistent", 'b'}, {"object_index", 'i'}});
    // Twelve alarms follow, stored as Integers under alarm0 to alarm11.
    for (int a = 0; a < 12; ++a) i.f["alarm" + std::to_string(a)] = r.Int();
    r.Into(i.f, {{"marked", 'b'}, {"deactivated", 'b'}});
    r.Into(i.f, {{"path_index", 'i'},
                 {"path_position", 'r'},
                 {"path_positionprevious", 'r'},
                 {"path_speed", 'r'},
                 {"path_scale", 'r'},
                 {"path_orientation", 'r'},
                 {"path_endaction", 'i'},
                 {"path_xstart", 'r'},
                 {"path_ystart", 'r'}});
    r.Into(i.f, {{"timeline_index", 'i'},
                 {"timeline_position", 'r'},
                 {"timeline_speed", 'r'},
                 {"timeline_running", 'b'},
                 {"timeline_loop", 'b'}});
    // The init code and the instance's own variable list come after every fixed field.
    i.initcode = r.Str();
    i.vars = ReadVariables(r);
    return i;
}

inline Room ReadRoom(Reader& r) {
    Room room;
    // A room must start with the marker 540.
    if (r.Int() != 540) throw std::runtime_error("a room of another version");
    room.caption = r.Str();
    r.Into(room.f, {{"width", 'i'}, {"height", 'i'}, {"speed", 'i'}, {"persistent", 'b'}, {"color", 'i'}});
    r.Into(room.f, {{"flags", 'i'}});
    room.code = r.Str();
    room.backgrounds.resize(size_t(r.Int()));
    for (Fields& b : room.backgrounds)
        r.Into(b, {{"visible", 'b'},
                   {"foreground", 'b'},
                   {"index", 'i'},
                   {"x", 'r'},
                   {"y", 'r'},
                   {"htiled", 'b'},
                   {"vtiled", 'b'},
                   {"xscale", 'r'},
                   {"yscale", 'r'},
                   {"hspeed", 'r'},
                   {"vspeed", 'r'},
                   {"blend", 'i'},
                   {"alpha", 'r'}});
    // This flag lies between the backgrounds and the view count, so it is read here rather than
    // with the room's first fields.
    r.Into(room.f, {{"enable_views", 'b'}});
    room.views.resize(size_t(r.Int()));
    for (Fields& v : room.views)
        r.Into(v, {{"visible", 'b'},
                   {"xview", 'i'},
                   {"yview", 'i'},
                   {"wview", 'i'},
                   {"hview", 'i'},
                   {"xport", 'i'},
                   {"yport", 'i'},
                   {"wport", 'i'},
                   {"hport", 'i'},
                   {"angle", 'r'},
                   {"hborder", 'i'},
                   {"vborder", 'i'},
                   {"hspeed", 'i'},
                   {"vspeed", 'i'},
                   {"object", 'i'}});
    // Active instances come first, then deactivated ones, each list prefixed by its own count.
    for (auto* list : {&room.active, &room.deactivated}) {
        list->resize(size_t(r.Int()));
        for (Instance& i : *list) i = ReadInstance(r);
    }
    room.tiles.resize(size_t(r.Int()));
    for (Fields& t : room.tiles)
        r.Into(t, {{"x", 'r'},
                   {"y", 'r'},
                   {"background", 'i'},
                   {"left", 'i'},
                   {"top", 'i'},
                   {"width", 'i'},
                   {"height", 'i'},
                   {"depth", 'r'},
                   {"id", 'i'},
                   {"xscale", 'r'},
                   {"yscale", 'r'},
                   {"blend", 'i'},
                   {"alpha", 'r'},
                   {"visible", 'b'}});
    return room;
}

// The whole file; false with the reason when it is not a whole saved game.
inline bool Parse(const std::string& bytes, File& out, std::string& why) {
    try {
        Reader r(bytes);
        r.Into(out.head, {{"version", 'i'},
                          {"game_id", 'i'},
                          {"room", 'i'},
                          {"transition_kind", 'i'},
                          {"score", 'i'},
                          {"lives", 'i'},
                          {"health", 'r'},
                          {"cursor_sprite", 'i'},
                          {"cursor_frame", 'i'},
                          {"automatic_draw", 'b'}});
        // Stored as read and never checked, unlike the 440 marker inside ReadVariables.
        out.globalsVersion = r.Int();
        out.globals = ReadVariables(r);
        out.globalvar.resize(size_t(r.Int()));
        for (size_t k = 0; k < out.globalvar.size(); ++k) out.globalvar[k] = r.Bool();
        out.slots.resize(size_t(r.Int()));
        for (auto& slot : out.slots)
            if (r.Bool()) slot = ReadRoom(r);
        out.lastInstanceId = r.Int();
        out.lastTileId = r.Int();
        // A file that parses cleanly but has bytes left over is still not a whole saved game.
        if (!r.AtEnd()) throw std::runtime_error("bytes after the last tile id");
        return true;
    } catch (const std::exception& e) {
        // out may already be partly filled when false is returned.
        why = e.what();
        return false;
    }
}

} // namespace savefile
