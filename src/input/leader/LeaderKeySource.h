#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The tools whose configuration may name a leader or prefix key, in the
// order the scan looks at them.
enum class LeaderKeySource { neovim, vim, vi, emacs, tmux, cmux, zellij };

inline constexpr EnumText<LeaderKeySource, 7> leaderKeySourceText{{{
    {LeaderKeySource::neovim, u"neovim"},
    {LeaderKeySource::vim, u"vim"},
    {LeaderKeySource::vi, u"vi"},
    {LeaderKeySource::emacs, u"emacs"},
    {LeaderKeySource::tmux, u"tmux"},
    {LeaderKeySource::cmux, u"cmux"},
    {LeaderKeySource::zellij, u"zellij"},
}}};

inline QList<LeaderKeySource> allLeaderKeySources()
{
    return leaderKeySourceText.allCases();
}

inline QString toText(LeaderKeySource value)
{
    return leaderKeySourceText.text(value);
}

template<> inline std::optional<LeaderKeySource> fromText<LeaderKeySource>(QStringView text)
{
    return leaderKeySourceText.value(text);
}

inline size_t qHash(LeaderKeySource source, size_t seed = 0)
{
    return ::qHash(static_cast<int>(source), seed);
}

} // namespace tollix
