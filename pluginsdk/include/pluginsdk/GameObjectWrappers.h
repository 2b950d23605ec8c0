#pragma once
// Handles to objects inside the game. They are small values that name an
// object by its address; a handle with no object (IsNull) answers every query
// with zero or an empty handle, so code that walks from one object to the next
// never has to stop and test.

#include <cstdint>

#include "pluginsdk/HostServices.h"

class ObjectWrapper {
public:
    ObjectWrapper() = default;
    ObjectWrapper(pluginsdk::GameServices* game, pluginsdk::ObjectAddress address) : game_(game), address_(address) {}

    bool IsNull() const { return game_ == nullptr || address_ == 0; }
    explicit operator bool() const { return !IsNull(); }
    pluginsdk::ObjectAddress memory_address() const { return address_; }

protected:
    pluginsdk::GameServices* game() const { return IsNull() ? nullptr : game_; }

private:
    pluginsdk::GameServices* game_ = nullptr;
    pluginsdk::ObjectAddress address_ = 0;
};

class ActorWrapper : public ObjectWrapper {
public:
    using ObjectWrapper::ObjectWrapper;
};

class PlayerReplicationInfoWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    std::uint8_t GetTeamNum() const;
};

class PriWrapper : public PlayerReplicationInfoWrapper {
public:
    using PlayerReplicationInfoWrapper::PlayerReplicationInfoWrapper;
};

class PlayerControllerWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    PriWrapper GetPRI() const;
};

template <typename T>
class ArrayWrapper;

// The player records of a game, read live from the game on every call.
template <>
class ArrayWrapper<PriWrapper> {
public:
    ArrayWrapper() = default;
    ArrayWrapper(pluginsdk::GameServices* game, pluginsdk::ObjectAddress owner) : game_(game), owner_(owner) {}

    int Count() const;
    PriWrapper Get(int index) const;
    bool IsNull() const { return game_ == nullptr || owner_ == 0; }

private:
    pluginsdk::GameServices* game_ = nullptr;
    pluginsdk::ObjectAddress owner_ = 0;
};

class GameEventWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    ArrayWrapper<PriWrapper> GetPRIs() const;
};

class TeamGameEventWrapper : public GameEventWrapper {
public:
    using GameEventWrapper::GameEventWrapper;
    int GetMaxTeamSize() const;
};

class ServerWrapper : public TeamGameEventWrapper {
public:
    using TeamGameEventWrapper::TeamGameEventWrapper;
};
