/*
 * Reads typed, range-checked values out of a JSON object and keeps the first thing found wrong
 * with it. The typed getters go through lookup, which records the key as read and yields null once
 * ok() is false, so after a failure they hand back fallbacks and a caller can read on and test
 * once at the end. finish compares the object's keys with the recorded ones, so it has to come
 * after the last read. Messages name the key with its context, such as 'tracks[0].step'.
 */
#include "engine/art/desc_reader.hpp"

#include <cmath>
#include <utility>

namespace engine::art {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keeps error messages short: a dump over 40 characters is cut to 37 plus three dots.
std::string shortDump(const nlohmann::json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

}  // namespace

// Writes out just before returning true, so a failed parse leaves the caller's colour as it was.
bool parseColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s.empty() || s[0] != '#') return false;
        std::string hex = s.substr(1);
        // Short form doubles each digit: "#f80" becomes ff8800, which gives 1, 0.533, 0 and alpha
        // 1.
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Six digits fill three channels, so alpha keeps the 1 set here.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return false;
            double v = value[i].get<double>();
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // refused too.
            if (!(v >= 0.0 && v <= 1.0)) return false;
            c[i] = static_cast<float>(v);
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

// A description that is not an object is recorded as an error, not thrown; the caller learns of it
// from ok() or finish.
DescReader::DescReader(const nlohmann::json& desc, std::string context)
    : m_desc(desc), m_context(std::move(context)) {
    if (!desc.is_object()) fail((m_context.empty() ? std::string("description") : m_context) + " is not an object");
}

std::string DescReader::where(std::string_view key) const {
    std::string s = m_context.empty() ? std::string() : m_context + ".";
    return "'" + s + std::string(key) + "'";
}

// Neither records the key nor looks at the error state. A key that is tested here but not read or
// allowed is still unknown to finish.
bool DescReader::has(std::string_view key) const {
    return m_desc.is_object() && m_desc.find(key) != m_desc.end();
}

void DescReader::allow(std::string_view key) { m_read.emplace(key); }

// The key is recorded before the checks, so an optional key counts as known even when it is
// absent. The pointer leads into m_desc and is good for as long as that value stands unchanged.
const nlohmann::json* DescReader::lookup(std::string_view key) {
    m_read.emplace(key);
    if (!ok() || !m_desc.is_object()) return nullptr;
    auto it = m_desc.find(key);
    return it == m_desc.end() ? nullptr : &*it;
}

const nlohmann::json* DescReader::raw(std::string_view key) { return lookup(key); }

void DescReader::fail(std::string message) {
    // Later messages are dropped, since the first failure is often the cause of those after it.
    if (m_error.empty()) m_error = std::move(message);
}

// The default is returned as given, without a check against lo..hi.
double DescReader::number(std::string_view key, double def, double lo, double hi) {
    const nlohmann::json* v = lookup(key);
    if (!v) return def;
    if (!v->is_number()) {
        fail(where(key) + " must be a number, got " + shortDump(*v));
        return def;
    }
    double d = v->get<double>();
    if (!(d >= lo && d <= hi)) {
        fail(where(key) + " is " + shortDump(*v) + ", outside " + shortDump(lo) + ".." + shortDump(hi));
        return def;
    }
    return d;
}

double DescReader::requiredNumber(std::string_view key, double lo, double hi) {
    // Failing first makes the lookup inside number return null, so a missing key yields lo, a
    // value within the range.
    if (ok() && !has(key)) fail("missing " + where(key));
    return number(key, lo, lo, hi);
}

int DescReader::integer(std::string_view key, int def, int lo, int hi) {
    const nlohmann::json* v = lookup(key);
    if (!v) return def;
    // The test is on the value, not the JSON type: 4.0 passes as 4, while 4.5 is refused.
    if (!v->is_number() || std::floor(v->get<double>()) != v->get<double>()) {
        fail(where(key) + " must be a whole number, got " + shortDump(*v));
        return def;
    }
    double d = v->get<double>();
    // The range is checked on the double, because casting a value that does not fit an int is
    // undefined.
    if (d < lo || d > hi) {
        fail(where(key) + " is " + shortDump(*v) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return def;
    }
    return static_cast<int>(d);
}

int DescReader::requiredInteger(std::string_view key, int lo, int hi) {
    if (ok() && !has(key)) fail("missing " + where(key));
    return integer(key, lo, lo, hi);
}

bool DescReader::flag(std::string_view key, bool def) {
    const nlohmann::json* v = lookup(key);
    if (!v) return def;
    if (!v->is_boolean()) {
        fail(where(key) + " must be true or false, got " + shortDump(*v));
        return def;
    }
    return v->get<bool>();
}

std::string DescReader::text(std::string_view key, std::string_view def) {
    const nlohmann::json* v = lookup(key);
    if (!v) return std::string(def);
    if (!v->is_string()) {
        fail(where(key) + " must be a string, got " + shortDump(*v));
        return std::string(def);
    }
    return v->get<std::string>();
}

// The default is matched against the choices as well, so it should be one of them; otherwise an
// absent key is reported as an unknown value.
std::string DescReader::choice(std::string_view key, std::string_view def,
                               std::initializer_list<std::string_view> choices) {
    std::string s = text(key, def);
    for (std::string_view c : choices)
        if (c == s) return s;
    if (ok()) {
        std::string list;
        for (std::string_view c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
        fail(where(key) + ": unknown value \"" + s + "\" (expected one of " + list + ")");
    }
    return std::string(def);
}

Color DescReader::color(std::string_view key, Color def) {
    const nlohmann::json* v = lookup(key);
    if (!v) return def;
    Color c;
    if (!parseColor(*v, c)) {
        fail(where(key) + ": bad colour " + shortDump(*v) + " (expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1)");
        return def;
    }
    return c;
}

std::vector<double> DescReader::numbers(std::string_view key, double lo, double hi) {
    const nlohmann::json* v = lookup(key);
    std::vector<double> out;
    if (!v) return out;
    if (!v->is_array()) {
        fail(where(key) + " must be a list of numbers, got " + shortDump(*v));
        return out;
    }
    for (const auto& e : *v) {
        // One bad element discards the whole list. An absent key gives an empty list too, so ok()
        // is what tells the two apart.
        if (!e.is_number() || !(e.get<double>() >= lo && e.get<double>() <= hi)) {
            fail(where(key) + " holds " + shortDump(e) + ", expected numbers in " + shortDump(lo) + ".." + shortDump(hi));
            return {};
        }
        out.push_back(e.get<double>());
    }
    return out;
}

bool DescReader::finish() {
    // This also stops a description that is not an object here, since the constructor has already
    // failed it and it.key() would throw on it.
    if (!ok()) return false;
    for (auto it = m_desc.begin(); it != m_desc.end(); ++it) {
        if (m_read.find(it.key()) == m_read.end()) {
            fail("unknown key " + where(it.key()));
            return false;
        }
    }
    return true;
}

}  // namespace engine::art
