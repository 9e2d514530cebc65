# Sourced by the scripts that run the real game. run_folders FOLDER: the game's files go to FOLDER
# alone, as at a first start with an empty home, and nothing meets the files of another run or of
# the person running the script: exports XDG_DATA_HOME (FOLDER/share, so that the game's data folder
# is $user_data, FOLDER/share/kivra), XDG_CONFIG_HOME (FOLDER/config) and the settings file
# KIVRA_REGISTRY (FOLDER/registry).
run_folders() {
  export XDG_DATA_HOME="$1/share" XDG_CONFIG_HOME="$1/config" KIVRA_REGISTRY="$1/registry"
  user_data="$XDG_DATA_HOME/kivra"
}
