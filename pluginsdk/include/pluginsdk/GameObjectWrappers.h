#pragma once
// Handles to objects inside the game. They are small values that name an
// object by its address; a handle with no object (IsNull) answers every query
// with zero or an empty handle, so code that walks from one object to the next
// never has to stop and test.
//
// A handle is good for the call that got it (a handler, a deferred call, a
// command): it owns nothing, neither the object nor the module's game
// service. A query reads the object's fields in the game's memory
// (the object layouts in HostServices.h), so it answers what the
// game holds at that moment. Kept longer, it may name an object the game is
// done with (queries answer zero) or, for the game state, whose address comes
// back with every match, another match's. Queries run on the host's game
// thread, where the game changes its objects; members that ask nothing run on
// any.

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
    // Game thread. The player's team, 0 blue and 1 orange; 0 too once the player has left.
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
    // and while the local player is not in it.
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

    // Game thread. How many players the game has now; 0 once the game was left.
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
    // Game thread. The game's largest team size; 0 once the game was left.
    int GetMaxTeamSize() const;
};

class ServerWrapper : public TeamGameEventWrapper {
public:
    using TeamGameEventWrapper::TeamGameEventWrapper;
};

// The questions are answered from the objects' fields, inline and without a
// call into the host: the objects are the game's own memory, which the
// module reads where it lies.
inline std::uint8_t PlayerReplicationInfoWrapper::GetTeamNum() const
{
    return IsNull() ? 0 : reinterpret_cast<const pluginsdk::PlayerRecordObject*>(memory_address())->teamNum;
}

inline PriWrapper PlayerControllerWrapper::GetPRI() const
{
    if (IsNull()) return {};
    return {game(), reinterpret_cast<const pluginsdk::PlayerControllerObject*>(memory_address())->playerRecord};
}

inline int ArrayWrapper<PriWrapper>::Count() const
{
    return IsNull() ? 0 : reinterpret_cast<const pluginsdk::GameStateObject*>(owner_)->playerCount;
}

inline PriWrapper ArrayWrapper<PriWrapper>::Get(int index) const
{
    if (IsNull()) return {};
    const auto* gameState = reinterpret_cast<const pluginsdk::GameStateObject*>(owner_);
    if (index < 0 || index >= gameState->playerCount) return {};
    return {game_, gameState->playerRecords[index]};
}

inline ArrayWrapper<PriWrapper> GameEventWrapper::GetPRIs() const
{
    if (!game()) return {};
    return {game(), memory_address()};
}

inline int TeamGameEventWrapper::GetMaxTeamSize() const
{
    return IsNull() ? 0 : reinterpret_cast<const pluginsdk::GameStateObject*>(memory_address())->maxTeamSize;
}
