#pragma once
// The in-process notification centre: observers register for a name and an
// object (either may be "any") and are called, in registration order, on the
// posting thread while post() runs. An observer removed during a post is not
// called afterwards; one added during a post is called from the next post.
// Objects are matched by identity for pointers and by value for names.

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace plat {

// Any object (as an observer's filter), an object by its address, or a
// named object such as a product name.
using NotificationObject = std::variant<std::monostate, const void*, std::string>;

struct Notification {
    std::string name;
    NotificationObject object;
    ValueRef userInfo; // a dictionary, or null
};

class NotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;
    using Token = uint64_t;

    // The process's default centre.
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `name` empty: every name; `object` empty: every object. Never 0.
    Token addObserver(std::string name, NotificationObject object, Observer observer);
    void removeObserver(Token token);
    void post(const Notification& notification);
    void post(std::string name, NotificationObject object = {}, ValueRef userInfo = nullptr) {
        post(Notification{std::move(name), std::move(object), std::move(userInfo)});
    }
    size_t observerCount() const;

  private:
    struct Entry {
        Token token;
        std::string name;
        NotificationObject object;
        Observer observer;
        bool removed = false;
    };
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
};

// Removes its observer when it goes (or when reset()).
class ObserverRegistration {
  public:
    ObserverRegistration() = default;
    ObserverRegistration(NotificationCenter& center, NotificationCenter::Token token)
        : center_(&center), token_(token) {}
    ObserverRegistration(ObserverRegistration&& other) noexcept { *this = std::move(other); }
    ObserverRegistration& operator=(ObserverRegistration&& other) noexcept {
        if (this != &other) {
            reset();
            center_ = other.center_;
            token_ = other.token_;
            other.center_ = nullptr;
        }
        return *this;
    }
    ~ObserverRegistration() { reset(); }
    void reset() {
        if (center_) center_->removeObserver(token_);
        center_ = nullptr;
    }
    bool active() const { return center_ != nullptr; }

  private:
    NotificationCenter* center_ = nullptr;
    NotificationCenter::Token token_ = 0;
};

} // namespace plat
