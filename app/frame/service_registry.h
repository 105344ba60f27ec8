#pragma once

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>

namespace zyvo::frame {

// Raised when a lookup finds no registered object (the "null error" of a lookup that must not fail).
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A registry of app-wide or family-wide objects looked up by type. The root view fills the app-wide one;
// each device family's app view fills its own. Objects may be created on first lookup from a factory.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    // Keeps the object for the registry's life.
    template <typename T>
    T *provide(std::shared_ptr<T> object) {
        T *raw = object.get();
        m_entries[std::type_index(typeid(T))] = Entry{std::shared_ptr<void>(object, raw), {}};
        return raw;
    }
    // Registers an object owned elsewhere.
    template <typename T>
    void provideUnowned(T *object) {
        m_entries[std::type_index(typeid(T))] = Entry{std::shared_ptr<void>(object, [](void *) {}), {}};
    }
    // Created when first looked up.
    template <typename T>
    void provideLazy(std::function<std::shared_ptr<T>()> factory) {
        m_entries[std::type_index(typeid(T))] =
            Entry{{}, [factory]() { auto p = factory(); return std::shared_ptr<void>(p, p.get()); }};
    }

    template <typename T>
    T *find() {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end()) return nullptr;
        if (!it->second.object && it->second.factory) it->second.object = it->second.factory();
        return static_cast<T *>(it->second.object.get());
    }
    // The object when it exists already; never runs a factory.
    template <typename T>
    T *findCreated() const {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : static_cast<T *>(it->second.object.get());
    }
    // Throws LookupError when nothing of that type is registered.
    template <typename T>
    T &lookup() {
        T *p = find<T>();
        if (!p) throw LookupError(std::string("no service registered for ") + typeid(T).name());
        return *p;
    }
    template <typename T>
    bool has() const {
        return m_entries.count(std::type_index(typeid(T))) > 0;
    }
    template <typename T>
    void remove() {
        m_entries.erase(std::type_index(typeid(T)));
    }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        std::shared_ptr<void> object;
        std::function<std::shared_ptr<void>()> factory;
    };
    std::map<std::type_index, Entry> m_entries;
};

// The app-wide registry (the root view provides its state objects here; the root navigator's context).
ServiceRegistry &appServices();
// Fails with LookupError while the root view is not mounted.
ServiceRegistry &rootNavigatorContext();
void setRootViewMounted(bool mounted);
bool isRootViewMounted();

enum class FamilySlot { First, Second, Third };
// The registry each family app view saved on its last build; none until it has built once.
void saveFamilyContext(FamilySlot slot, ServiceRegistry *registry);
ServiceRegistry *savedFamilyContext(FamilySlot slot);

// Third family's context, first family's context, second family's context; each fails with LookupError when
// that family's view has not been built.
ServiceRegistry &rootRegistry();
ServiceRegistry &activeRegistry();
ServiceRegistry &familyRegistry();

// The third family's state object, without subscribing: from the registry its holder remembers, else
// from rootRegistry(); none when neither has it (never fails).
template <typename T>
T *appStateOf(ServiceRegistry *remembered = nullptr) {
    if (remembered) {
        if (T *p = remembered->find<T>()) return p;
    }
    try {
        return rootRegistry().find<T>();
    } catch (const LookupError &) {
        return nullptr;
    }
}
// The same, failing with LookupError when it is not there.
template <typename T>
T &appStateService() {
    return rootRegistry().lookup<T>();
}

template <typename List, typename Compare>
void sortInPlace(List &list, Compare compare) {
    std::sort(list.begin(), list.end(), compare);
}

// Asset roots of the family packages.
QString stompAssetPath(const QString &path);
QString withAssetRoot(const QString &path);

} // namespace zyvo::frame
