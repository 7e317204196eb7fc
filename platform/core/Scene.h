#pragma once
// Scenes and the scene registry.
//
// A scene is a list of root objects, built by a registered builder function. Loading a scene (by
// name or build index) takes effect at the end of the frame: every object that is not kept alive
// is destroyed (OnDisable, OnDestroy; their tasks and tweens end), the global time scale goes back
// to 1, the new scene becomes active and its builder runs. Objects marked KeepAlive live in a
// scene of their own that is never unloaded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Task.h"

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex, uint32_t serial);
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// Unique number of this loaded instance (a reload gets a new one).
    uint32_t serial() const { return serial_; }
    size_t rootCount() const { return roots_.size(); }
    GameObject* GetRoot(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    /// First active object with that name among the roots and their descendants, or nullptr.
    GameObject* FindObject(std::string_view name) const;
    /// Runs a task that belongs to the scene and to no component; it ends with the scene.
    TaskHandle StartTask(Task task);

private:
    friend class GameObject;
    friend class Engine;
    std::string name_;
    int buildIndex_;
    uint32_t serial_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// Scene registry and loading (documented single instance inside the engine).
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    /// Registers a scene; the build index is its position in registration order (0, 1, 2...).
    static void Register(std::string name, Builder builder);
    static void ClearRegistry();
    /// Requests a load; it happens at the end of the current frame. The last request wins.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    /// Loads the active scene again (by its name), at the end of the frame.
    static void ReloadActiveScene();
    /// The active scene (never null once the engine has loaded one).
    static Scene* ActiveScene();
    static std::string ActiveSceneName();
    /// The scene that holds objects marked KeepAlive.
    static Scene* KeepAliveScene();
    static bool IsRegistered(const std::string& name);
    static int BuildIndexOf(const std::string& name);
    static bool LoadPending();
};
