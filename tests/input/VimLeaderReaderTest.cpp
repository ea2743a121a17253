#include "input/leader/VimLeaderReader.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"
#include "KeyTextCase.h"

using namespace tollix;

TEST(VimLeaderReader, Assignments)
{
    const KeyTextCase cases[] = {
        {"let mapleader = ','", ","},
        {"let g:mapleader = \"\\<Space>\"", "Space"},
        {"let\tg:mapleader=' '", "Space"},
        {"  let mapleader = \"\\\\\"  \" a comment", "\\"},
        {"let mapleader = '\\'", "\\"},
        {"let mapleader = 'it''s'", "i t ' s"},
        {"let mapleader = ''''", "'"},
        {"vim.g.mapleader = ' '", "Space"},
        {"vim.g[\"mapleader\"] = vim.keycode('<Space>')", "Space"},
        {"vim.g['mapleader'] = vim.api.nvim_replace_termcodes('<C-Space>', true, true, true)",
         "Ctrl + Space"},
        {"vim.api.nvim_set_var('mapleader', '<C-Space>')", "Ctrl + Space"},
        {"vim.api.nvim_set_var( \"mapleader\" , ',')", ","},
        {"vim.api.nvim_set_var('maplocalleader', ',')", nullptr},
        {"vim.g.mapleader = '\\\\'", "\\"},
        {"vim.g.mapleader = \"\\\\\"", "\\"},
        {"vim.g.mapleader = '\\''", "'"},
        {"lua vim.g.mapleader = ','", ","},
        {"let mapleader = '<c-a>'", "Ctrl + A"},
        {"let mapleader = '<D-k>'", "Super + K"},
        {"let mapleader = '<C-M-x>'", "Ctrl + Alt + X"},
        {"let mapleader = '<F5>'", "F5"},
        {"let mapleader = '<X-a>'", nullptr},
        {"let mapleader = 'ab'", "a b"},
        {"let mapleader = '<leader>'", nullptr},
        {"let mapleader = '<<>'", nullptr},
        {"let mapleader == ','", nullptr},
        {"let maplocalleader = ','", nullptr},
        {"let mapleaderx = ','", nullptr},
        {"Let mapleader = ','", nullptr},
        {"vim.g.MapLeader = ','", nullptr},
        {"let mapleader = ',", nullptr},
        {"let mapleader = g:other", nullptr},
        {"\" let mapleader = ','", nullptr},
        {"# let mapleader = ','", nullptr},
        {"-- vim.g.mapleader = ','", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::vimLeader(QString::fromUtf8(c.text)), c.expected()) << c.text;
}

// In Vim's single-quoted strings a backslash is itself, as Vim reads them:
// two backslashes are a leader of two key presses. Every character of a
// leader longer than one is a key of its own.
TEST(VimLeaderReader, LeadersOfSeveralKeys)
{
    const KeyTextCase cases[] = {
        {"let mapleader = '\\\\'", "\\ \\"},       {"let mapleader = \"\\\\\"", "\\"},
        {"let mapleader = \"\\\\\\\\\"", "\\ \\"}, {"vim.g.mapleader = '\\\\\\\\'", "\\ \\"},
        {"let mapleader = ', '", ", Space"},       {"let mapleader = ',<'", nullptr},
        {"let mapleader = '<C-a>x'", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::vimLeader(QString::fromUtf8(c.text)), c.expected()) << c.text;
}

TEST(VimLeaderReader, LaterAssignmentsAndBlockComments)
{
    const KeyTextCase cases[] = {
        // The later assignment wins; one that names no key leaves the earlier.
        {"let mapleader = ','\nlet mapleader = ' '", "Space"},
        {"let mapleader = ','\nlet mapleader = '<leader>'", ","},
        {"let mapleader = ','\r\nlet mapleader = ';'\r\n", ";"},
        // Lua long comments, between their lines or closing on the same line.
        {"vim.g.mapleader = ','\n--[[\nvim.g.mapleader = ' '\n]]", ","},
        {"--[[\nvim.g.mapleader = ' '\n]]\nvim.g.mapleader = ';'", ";"},
        {"--[[\n]] vim.g.mapleader = ';'", ";"},
        {"--[[ ]] vim.g.mapleader = ';'", nullptr},
        {"--[==[\n]]\nvim.g.mapleader = ' '\n]==]", nullptr},
        {"--[==[\n]==] vim.g.mapleader = ' '", "Space"},
        {"--[[\n]] --[[\nvim.g.mapleader = ' '\n]]", nullptr},
        {"x = 1 --[[\nvim.g.mapleader = ' '", "Space"},
        {"--[[ never closed\nvim.g.mapleader = ' '", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::vimLeader(QString::fromUtf8(c.text)), c.expected()) << c.text;
}
