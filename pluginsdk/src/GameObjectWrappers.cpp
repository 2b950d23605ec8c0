#include "pluginsdk/GameObjectWrappers.h"

std::uint8_t PlayerReplicationInfoWrapper::GetTeamNum() const
{
    return game() ? game()->PriTeamNum(memory_address()) : 0;
}

PriWrapper PlayerControllerWrapper::GetPRI() const
{
    if (!game()) return {};
    return {game(), game()->ControllerPri(memory_address())};
}

int ArrayWrapper<PriWrapper>::Count() const
{
    return IsNull() ? 0 : game_->GameStatePriCount(owner_);
}

PriWrapper ArrayWrapper<PriWrapper>::Get(int index) const
{
    if (IsNull()) return {};
    return {game_, game_->GameStatePriAt(owner_, index)};
}

ArrayWrapper<PriWrapper> GameEventWrapper::GetPRIs() const
{
    if (!game()) return {};
    return {game(), memory_address()};
}

int TeamGameEventWrapper::GetMaxTeamSize() const
{
    return game() ? game()->GameStateMaxTeamSize(memory_address()) : 0;
}
