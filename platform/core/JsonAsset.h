#pragma once
// JSON assets read once from the resources and cached by path (animation controllers, clips).
// A missing file logs "<kind> not found: <path>"; one that does not parse logs the parser's line.
// Either way the path is remembered as empty, so the log says it once.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"

template <class T, class Parse>
std::shared_ptr<T> LoadJsonAsset(std::unordered_map<std::string, std::shared_ptr<T>>& cache, std::string_view path,
                                 std::string_view kind, Parse parse) {
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<T> asset;
    if (auto f = Resources::Load(path, {".json"})) {
        try {
            asset = parse(f->bytes, key);
        } catch (const std::exception& e) {
            Log::Info(e.what());
        }
    } else {
        Log::Info(std::string(kind) + " not found: " + key);
    }
    cache.emplace(key, asset);
    return asset;
}
