# Where scripts/setup installs the coding-agent tools that the tests run for
# real: the folder of their executables.
if(DEFINED ENV{TOLLIX_AGENT_TOOLS_DIR})
  set(agent_tools_dir "$ENV{TOLLIX_AGENT_TOOLS_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(agent_tools_dir "$ENV{XDG_CACHE_HOME}/tollix/agent-tools")
else()
  set(agent_tools_dir "$ENV{HOME}/.cache/tollix/agent-tools")
endif()
set(TOLLIX_AGENT_TOOLS_BIN "${agent_tools_dir}/node_modules/.bin"
  CACHE PATH "Folder of the claude, codex and opencode executables the tests run")
