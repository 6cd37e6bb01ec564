#pragma once
// The shell's own pictures, added to the sprite registry the first time a screen is built:
//   "ribbon"          tintable title ribbon with folded ends
//   "icon_music_on"   "icon_music_off"   a pair of notes; struck through when off
//   "icon_sound_on"   "icon_sound_off"   a speaker with waves; with a cross when off
//   "icon_gear"       the settings cog, for the button that opens the settings
//   "logo_tower"      the game's tower with a chef's hat, for the loading screen
//   "loading_bg"      the warm background of the loading screen
void RegisterShellSprites();
