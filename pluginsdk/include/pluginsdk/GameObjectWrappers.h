#pragma once
// Handles to objects inside the game. They are small values that name an
// object by its address; a handle with no object (IsNull) answers every query
// with zero or an empty handle, so code that walks from one object to the next
// never has to stop and test.
//
// A handle is good for the call that got it (a handler, a deferred call, a
// command): it owns nothing, neither the object nor the module's game service
// it asks, and every query is answered by the game at that moment. Kept
// longer, it may name nothing (queries answer zero) or, since addresses come
// back, another object: every match's game state has the same address.
// Queries run on the host's game thread; members that ask nothing run on any.

#include <cstdint>

#include "pluginsdk/HostServices.h"

class ObjectWrapper {
public:
    // A null handle.
    ObjectWrapper() = default;
    // Names address in game, which it does not own; the host makes these.
    ObjectWrapper(pluginsdk::GameServices* game, pluginsdk::ObjectAddress address) : game_(game), address_(address) {}

    // Any thread; asks nothing. True for address 0 or no game, not for an object the game has let go.
    bool IsNull() const { return game_ == nullptr || address_ == 0; }
    // Any thread; !IsNull().
    explicit operator bool() const { return !IsNull(); }
    // Any thread; the address, 0 for none.
    pluginsdk::ObjectAddress memory_address() const { return address_; }

protected:
    // Any thread; the game service to ask, null for a null handle.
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
    // Game thread. The player's team, 0 blue and 1 orange; 0 too when the game has no such player.
    std::uint8_t GetTeamNum() const;
};

class PriWrapper : public PlayerReplicationInfoWrapper {
public:
    using PlayerReplicationInfoWrapper::PlayerReplicationInfoWrapper;
};

class PlayerControllerWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    // Game thread. The local player's record, a handle by value for the current call; null outside a game
    // and for any controller but the local player's.
    PriWrapper GetPRI() const;
};

template <typename T>
class ArrayWrapper;

// The player records of a game, read live from the game on every call.
template <>
class ArrayWrapper<PriWrapper> {
public:
    // An empty list.
    ArrayWrapper() = default;
    // The players of the game state owner in game, which it does not own; GameEventWrapper::GetPRIs makes these.
    ArrayWrapper(pluginsdk::GameServices* game, pluginsdk::ObjectAddress owner) : game_(game), owner_(owner) {}

    // Game thread. How many players the game has now; 0 unless owner is the current game state.
    int Count() const;
    // Game thread. The player at index now, a handle by value for the current call; null outside [0, Count()).
    PriWrapper Get(int index) const;
    // Any thread; asks nothing. True with no game or owner 0.
    bool IsNull() const { return game_ == nullptr || owner_ == 0; }

private:
    pluginsdk::GameServices* game_ = nullptr;
    pluginsdk::ObjectAddress owner_ = 0;
};

class GameEventWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    // Any thread; asks nothing yet. The game's players as a live list, for the current call; null if this handle is.
    ArrayWrapper<PriWrapper> GetPRIs() const;
};

class TeamGameEventWrapper : public GameEventWrapper {
public:
    using GameEventWrapper::GameEventWrapper;
    // Game thread. The game's largest team size; 0 unless this is the current game state.
    int GetMaxTeamSize() const;
};

class ServerWrapper : public TeamGameEventWrapper {
public:
    using TeamGameEventWrapper::TeamGameEventWrapper;
};

// The questions are answered inline: a replay-start handler may ask a dozen
// of them, and each then costs one call into the host.

inline std::uint8_t PlayerReplicationInfoWrapper::GetTeamNum() const
{
    return game() ? game()->PriTeamNum(memory_address()) : 0;
}

inline PriWrapper PlayerControllerWrapper::GetPRI() const
{
    if (!game()) return {};
    return {game(), game()->ControllerPri(memory_address())};
}

inline int ArrayWrapper<PriWrapper>::Count() const
{
    return IsNull() ? 0 : game_->GameStatePriCount(owner_);
}

inline PriWrapper ArrayWrapper<PriWrapper>::Get(int index) const
{
    if (IsNull()) return {};
    return {game_, game_->GameStatePriAt(owner_, index)};
}

inline ArrayWrapper<PriWrapper> GameEventWrapper::GetPRIs() const
{
    if (!game()) return {};
    return {game(), memory_address()};
}

inline int TeamGameEventWrapper::GetMaxTeamSize() const
{
    return game() ? game()->GameStateMaxTeamSize(memory_address()) : 0;
}
