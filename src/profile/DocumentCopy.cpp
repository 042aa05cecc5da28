#include "profile/DocumentCopy.h"

#include <cstddef>
#include <string>

namespace TarvoIntegration {

using platform::Json;

void CopyOver(Json& target, const Json& source)
{
    if (&target == &source) {
        return;
    }
    switch (source.type()) {
    case Json::value_t::string:
        if (target.is_string()) {
            target.get_ref<std::string&>() = source.get_ref<const std::string&>();
            return;
        }
        break;
    case Json::value_t::array:
        if (target.is_array()) {
            auto& into = target.get_ref<Json::array_t&>();
            const auto& from = source.get_ref<const Json::array_t&>();
            if (into.size() > from.size()) {
                into.resize(from.size());
            }
            const std::size_t kept = into.size();
            for (std::size_t i = 0; i < kept; ++i) {
                CopyOver(into[i], from[i]);
            }
            into.reserve(from.size());
            for (std::size_t i = kept; i < from.size(); ++i) {
                into.push_back(from[i]);
            }
            return;
        }
        break;
    case Json::value_t::object:
        if (target.is_object()) {
            // Member names cannot be changed in place: the members that keep their name and place
            // are copied over, the rest of the target is dropped and the source's rest appended.
            // The appends go to the underlying list directly, as the source has no repeated names.
            auto& into = static_cast<Json::object_t::Container&>(target.get_ref<Json::object_t&>());
            const auto& from
                = static_cast<const Json::object_t::Container&>(source.get_ref<const Json::object_t&>());
            std::size_t same = 0;
            while (same < into.size() && same < from.size() && into[same].first == from[same].first) {
                ++same;
            }
            while (into.size() > same) {
                into.pop_back();
            }
            for (std::size_t i = 0; i < same; ++i) {
                CopyOver(into[i].second, from[i].second);
            }
            into.reserve(from.size());
            for (std::size_t i = same; i < from.size(); ++i) {
                into.emplace_back(from[i].first, from[i].second);
            }
            return;
        }
        break;
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    target = source;
}

} // namespace TarvoIntegration
