/*
 * Keeps integers and texts under string keys in memory. A getter returns 0 or an empty text both
 * for an unknown key and for a value of the other type; nothing is converted.
 */
#include "engine/store.hpp"

namespace engine {

int32_t MemoryStore::getInt(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return 0;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}

void MemoryStore::setInt(std::string_view key, int32_t value) {
    // A key written before is overwritten in place: no copy of its name.
    if (auto it = m_values.find(key); it != m_values.end()) it->second = value;
    else m_values.emplace(std::string(key), value);
}

std::string MemoryStore::getText(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return {};
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return {};
}

// Replaces an earlier value even if it was an integer.
void MemoryStore::setText(std::string_view key, std::string_view value) {
    m_values.insert_or_assign(std::string(key), std::string(value));
}

// Entries go in order, so the last duplicate wins; keys not listed keep their values.
void MemoryStore::setValues(std::span<const StoreEntry> entries) {
    for (const StoreEntry& e : entries) m_values.insert_or_assign(std::string(e.key), e.value);
}

}  // namespace engine
