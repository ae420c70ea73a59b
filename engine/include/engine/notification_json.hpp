#pragma once
// A notification as JSON: the one form in which every platform keeps its pending reminders (the
// data folder's file, the browser's localStorage), the headless device reports a request, and
// --pending-notifications prints them.
#include <nlohmann/json.hpp>

#include "engine/device.hpp"

namespace engine {

// "fireAt" is written only once the notification has a fire time (a request carries a delay).
void to_json(nlohmann::json& j, const Notification& n);
// Throws nlohmann::json::exception when "fireAt" is missing or not a whole number; the other
// fields fall back to their defaults ("fireAtEpoch", an older name of "fireAt", is read too).
void from_json(const nlohmann::json& j, Notification& n);

// Whole numbers print as integers and floats with their shortest text (0.8, not
// 0.800000011920929), so outputs read the way the values were written.
nlohmann::json jsonNumber(double v);
nlohmann::json jsonNumber(float v);

}  // namespace engine
