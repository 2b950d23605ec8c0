#pragma once
// The simulated game: two teams of player records, the local player, the
// maximum team size, and the game's table of names (keys among them).

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pluginsdk/HostServices.h"

namespace host {

// A key the game knows, checked once where its name comes in (a script
// line, the window, a bind): what the game is handed from then on. Only the
// game's name table makes one (Match::FindKey).
struct GameKey {
    std::string name;
    int nameIndex;  // its place in the game's name table

private:
    friend class Match;
    GameKey(std::string keyName, int index) : name(std::move(keyName)), nameIndex(index) {}
};

struct PlayerRecord {
    pluginsdk::ObjectAddress address;
    std::string name;
    std::uint8_t team;  // 0 blue, 1 orange
};

class Match {
public:
    Match();
    // Modules hold the addresses of its objects: it stays where it is made.
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // A new game: the local player on blue with teamSize - 1 teammates and a
    // full orange team. teamSize may be 0 or less; the game then holds only
    // the local player.
    void Start(int teamSize);
    // The match is over: the players stay in the game until the next Start
    // or Stop, but no more goals are scored and it does not end again.
    void End() { over_ = true; }
    bool Over() const { return over_; }
    // Leaves the game: no game state, no player records.
    void Stop();
    bool InGame() const { return gameState_ != 0; }

    bool AddPlayer(const std::string& name, std::uint8_t team);
    bool RemovePlayer(const std::string& name);
    void SetMaxTeamSize(int size)
    {
        maxTeamSize_ = size;
        PublishObjects();
    }

    const std::vector<PlayerRecord>& Players() const { return players_; }
    int MaxTeamSize() const { return maxTeamSize_; }
    int Score(int team) const { return score_[team & 1]; }
    void AddGoal(int team) { ++score_[team & 1]; }
    int TeamCount(std::uint8_t team) const;
    std::string LocalPlayerName() const { return localName_; }

    // The game's objects as modules' handles read them: the controller's
    // address always, the game state's while in a game. The objects stay at
    // these addresses for the match's whole life.
    pluginsdk::ObjectAddress LocalPlayerController() const { return AddressOf(controller_); }
    pluginsdk::ObjectAddress CurrentGameState() const { return gameState_; }

    // The game's name table.
    std::string NameAt(int index) const;
    std::optional<int> IndexOfName(const std::string& name) const;
    bool IsKeyName(const std::string& name) const { return FindKey(name).has_value(); }
    // The key of that name; none for a name that is no key of the game's.
    std::optional<GameKey> FindKey(const std::string& name) const;
    // Adds a key name to the table (for keys a particular game build knows).
    void AddKeyName(const std::string& name);

    static constexpr pluginsdk::ObjectAddress kViewportClient = 0x7000;

private:
    template <typename Object>
    static pluginsdk::ObjectAddress AddressOf(const Object& object)
    {
        return reinterpret_cast<pluginsdk::ObjectAddress>(&object);
    }
    // Forgets every player: their records answer nothing from now on.
    void ForgetPlayers();
    // Brings the objects modules read up to date with the players, the local
    // player and the team size; called after every change to them.
    void PublishObjects();

    std::vector<PlayerRecord> players_;
    std::string localName_ = "You";
    pluginsdk::ObjectAddress localAddress_ = 0;  // the local player's record, 0 while absent
    pluginsdk::ObjectAddress gameState_ = 0;     // the game state object's address while in a game
    // One record object for every player ever added, kept for the host's
    // whole run so that no address is handed out twice and a kept handle
    // never reads freed memory or another player's: about a byte a player
    // ever added (a million joins hold about a megabyte).
    std::deque<pluginsdk::PlayerRecordObject> playerObjects_;
    pluginsdk::PlayerControllerObject controller_{0};
    pluginsdk::GameStateObject gameStateObject_{nullptr, 0, 0};
    std::vector<pluginsdk::ObjectAddress> playerAddresses_;  // what gameStateObject_ lists
    int maxTeamSize_ = 0;
    bool over_ = false;
    int score_[2] = {0, 0};
    std::vector<std::string> names_;
    int firstKeyName_ = 0;
};

}  // namespace host
