# Sourced by the scripts that drive the real game under Xvfb: the screens told apart by what each
# draws at places of its own, in the last screenshot, $work/now.png (the game's 800x600 picture).
# Per mille of the pixels of a region (WxH+X+Y) of the last screenshot that pass a colour test.
share() { convert "$work/now.png" -crop "$1" +repage -fx "$2" -format '%[fx:int(1000*mean)]' info: 2> /dev/null || echo 0; }
YELLOW='r>0.8&&g>0.8&&b<0.45'
WHITE='r>0.85&&g>0.85&&b>0.85'
LIGHT='r>0.75&&g>0.75&&b>0.75'
BLUE='b>r+0.25&&b>0.5'
# The dialogs' panel colour (48,84,156), with room for a 16-bit screen's rounding.
PANEL='abs(r-0.19)<0.03&&abs(g-0.33)<0.03&&abs(b-0.61)<0.03'

welcome_line() { share 200x14+300+38 "$YELLOW"; }   # "Click to change player." in yellow
# The main menu once its entries have landed: START QUEST stands in its place.
is_menu() { [ "$(welcome_line)" -gt 120 ] && [ "$(share 270x32+265+170 "$WHITE")" -gt 150 ]; }
is_map() { [ "$(share 800x100+0+380 "$LIGHT")" -gt 500 ] && [ "$(share 300x250+340+110 "$BLUE")" -lt 100 ]; }
level_caption() { share 150x35+640+5 "$WHITE"; }     # "LEVEL: 1-1"
# The caption's white letters on the dark sky; the level map's white name box fills their place.
caption_shown() { local white; white=$(level_caption); [ "$white" -gt 40 ] && [ "$white" -lt 300 ]; }
pause_page() { share 220x35+290+170 "$WHITE"; }      # CONTINUE of the pause page
options_title() { share 120x20+340+82 "$YELLOW"; }   # "~OPTIONS~"
# The options dialog's plain panel between its title's rule and the music slider. The title's place
# lies over the playing fields, where a yellow piece gives the title's colour too; the panel's one
# flat colour is nowhere on the playing screen.
options_panel() { share 50x40+270+130 "$PANEL"; }
no_options() { [ "$(options_title)" -lt 5 ] || [ "$(options_panel)" -lt 100 ]; }
is_options() { [ "$(options_title)" -gt 20 ] && [ "$(options_panel)" -gt 900 ]; }
is_playing() { caption_shown && [ "$(pause_page)" -lt 30 ] && no_options; }
is_pause() { caption_shown && [ "$(pause_page)" -gt 120 ] && no_options; }
