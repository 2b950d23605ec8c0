/*
 * Keeps the simulated match's players, score and name table, and mirrors the players into plain
 * objects that modules read by address. Changes go to players_ and localAddress_ first, and
 * PublishObjects then copies them into the game state and controller objects. A game counts as on
 * while gameState_ is not zero, which AddPlayer requires. Record objects are never removed from
 * playerObjects_, so an old address stays readable after its player has gone.
 */
#include "Match.h"

#include <algorithm>

namespace host {

namespace {

// The keys the game knows by name, after the letters and function keys.
const char* const kOtherKeyNames[] = {
    "Escape", "Tab", "Tilde", "ScrollLock", "Pause", "one", "two", "three", "four", "five", "six", "seven", "eight",
    "nine", "zero", "Underscore", "Equals", "Backslash", "LeftBracket", "RightBracket", "Enter", "CapsLock",
    "Semicolon", "Quote", "LeftShift", "Comma", "Period", "Slash", "RightShift", "LeftControl", "LeftAlt", "SpaceBar",
    "RightAlt", "RightControl", "Left", "Up", "Down", "Right", "Home", "End", "Insert", "PageUp", "Delete", "PageDown",
    "NumLock", "Divide", "Multiply", "Subtract", "Add", "Decimal", "BackSpace", "LeftCommand", "RightCommand",
    "LeftMouseButton", "RightMouseButton", "MiddleMouseButton", "ThumbMouseButton", "ThumbMouseButton2",
    "MouseScrollUp", "MouseScrollDown", "MouseX", "MouseY",
    "XboxTypeS_LeftThumbStick", "XboxTypeS_RightThumbStick", "XboxTypeS_DPad_Up", "XboxTypeS_DPad_Left",
    "XboxTypeS_DPad_Right", "XboxTypeS_DPad_Down", "XboxTypeS_Back", "XboxTypeS_Start", "XboxTypeS_Guide",
    "XboxTypeS_Y", "XboxTypeS_X", "XboxTypeS_B", "XboxTypeS_A", "XboxTypeS_LeftShoulder", "XboxTypeS_RightShoulder",
    "XboxTypeS_LeftTrigger", "XboxTypeS_RightTrigger", "XboxTypeS_LeftTriggerAxis", "XboxTypeS_RightTriggerAxis",
    "XboxTypeS_LeftX", "XboxTypeS_LeftY", "XboxTypeS_RightX", "XboxTypeS_RightY",
};

// Joined to "NumPad" in the constructor, which keeps these keys apart from "one", "two" and the
// rest above.
const char* const kNumPadDigits[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Zero"};

}  // namespace

Match::Match()
{
    // Some of the game's other names come first, as in any name table.
    names_ = {"None", "ByteProperty", "IntProperty", "GameEvent_Soccar_TA", "GameViewportClient_TA", "HandleKeyPress"};
    // Six names come before the keys, so this is 6: "F1" gets index 6 and "A" index 30. Names that
    // are no keys must go in above this line, or FindKey would take them for keys.
    firstKeyName_ = static_cast<int>(names_.size());
    for (int f = 1; f <= 24; ++f) names_.push_back("F" + std::to_string(f));
    for (char letter = 'A'; letter <= 'Z'; ++letter) names_.push_back(std::string(1, letter));
    for (const char* digit : kNumPadDigits) names_.push_back(std::string("NumPad") + digit);
    names_.insert(names_.end(), std::begin(kOtherKeyNames), std::end(kOtherKeyNames));
}

void Match::ForgetPlayers()
{
    // The objects outlive the list, so a handle kept by a module reads team 0 from now on. This
    // has to happen before clear() drops the addresses.
    for (const PlayerRecord& player : players_)
        reinterpret_cast<pluginsdk::PlayerRecordObject*>(player.address)->teamNum = 0;
    players_.clear();
    localAddress_ = 0;
}

void Match::PublishObjects()
{
    playerAddresses_.clear();
    for (const PlayerRecord& player : players_) playerAddresses_.push_back(player.address);
    const bool inGame = InGame();
    // The list's storage can move when it grows, so the pointer is published again after each
    // rebuild.
    gameStateObject_.playerRecords = inGame ? playerAddresses_.data() : nullptr;
    gameStateObject_.playerCount = inGame ? static_cast<std::int32_t>(playerAddresses_.size()) : 0;
    gameStateObject_.maxTeamSize = inGame ? maxTeamSize_ : 0;
    controller_.playerRecord = localAddress_;
}

void Match::Start(int teamSize)
{
    ForgetPlayers();
    score_[0] = score_[1] = 0;
    // Set before the players are added, because AddPlayer refuses everyone while no game is on.
    gameState_ = AddressOf(gameStateObject_);
    over_ = false;
    maxTeamSize_ = teamSize;
    // The local player takes one blue place, so the blue loop starts at 1. A teamSize of 3 gives
    // "You", "Blue1" and "Blue2" against "Orange1" to "Orange3"; with 0 or less neither loop runs.
    AddPlayer(localName_, 0);
    for (int i = 1; i < teamSize; ++i) AddPlayer("Blue" + std::to_string(i), 0);
    for (int i = 1; i <= teamSize; ++i) AddPlayer("Orange" + std::to_string(i), 1);
    PublishObjects();
}

void Match::Stop()
{
    ForgetPlayers();
    // Cleared before PublishObjects, which then publishes a null list and zero counts. The score
    // stays readable until the next Start.
    gameState_ = 0;
    over_ = false;
    maxTeamSize_ = 0;
    PublishObjects();
}

bool Match::AddPlayer(const std::string& name, std::uint8_t team)
{
    // Names are unique across both teams, which lets RemovePlayer find its player by name alone.
    const bool taken = std::any_of(players_.begin(), players_.end(),
                                   [&](const PlayerRecord& player) { return player.name == name; });
    if (taken || !InGame()) return false;
    // Adding at the end of a deque leaves its existing elements where they are, so addresses given
    // out earlier stay valid.
    const pluginsdk::ObjectAddress address = AddressOf(playerObjects_.emplace_back(pluginsdk::PlayerRecordObject{team}));
    players_.push_back({address, name, team});
    // The local player is known by name, so one who left and joins again is linked to the
    // controller once more, with a new record address.
    if (name == localName_) localAddress_ = address;
    PublishObjects();
    return true;
}

bool Match::RemovePlayer(const std::string& name)
{
    const auto found = std::find_if(players_.begin(), players_.end(),
                                    [&](const PlayerRecord& player) { return player.name == name; });
    if (found == players_.end()) return false;
    // Must come before the erase, which invalidates found.
    if (found->name == localName_) localAddress_ = 0;
    reinterpret_cast<pluginsdk::PlayerRecordObject*>(found->address)->teamNum = 0;
    players_.erase(found);
    PublishObjects();
    return true;
}

int Match::TeamCount(std::uint8_t team) const
{
    return static_cast<int>(std::count_if(players_.begin(), players_.end(),
                                          [&](const PlayerRecord& player) { return player.team == team; }));
}

std::string Match::NameAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(names_.size())) return {};
    return names_[static_cast<std::size_t>(index)];
}

std::optional<int> Match::IndexOfName(const std::string& name) const
{
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end()) return std::nullopt;
    return static_cast<int>(found - names_.begin());
}

std::optional<GameKey> Match::FindKey(const std::string& name) const
{
    const std::optional<int> index = IndexOfName(name);
    // A name such as "None" is in the table but sits below the first key, so it yields no key.
    if (!index || *index < firstKeyName_) return std::nullopt;
    return GameKey{name, *index};
}

void Match::AddKeyName(const std::string& name)
{
    // New names go at the end, so indices already handed out in a GameKey keep their meaning.
    if (!IndexOfName(name)) names_.push_back(name);
}

}  // namespace host
