// The look selection: what the player chose for the character, one item number (from 1) per
// category. The makeup activity writes its nine categories whenever a thumbnail is picked;
// both activities read them when they build their character. The dress-up entries are never
// written, so they always hold 1. Nothing is stored: a new process starts from 1 everywhere,
// and nothing else (scene changes, background, the settings overlay) resets it.
#pragma once

// Makeup categories 1 to 9 (the tool bar's order).
extern int Hair;       // 1, hair
extern int Eye_ball;   // 2, eyes (iris)
extern int Eyeshadow;  // 3
extern int EyeLash;    // 4
extern int blushes;    // 5
extern int Lipstic;    // 6, lipstick (items 1 to 8)
extern int Earing;     // 7
extern int Neckless;   // 8
extern int Headwear;   // 9, head ornament

// Dress-up panels 1 to 4.
extern int DressSelected;   // 1, first dress set
extern int DressSelected1;  // 2, second dress set
extern int purse;           // 3
extern int Shouse;          // 4, shoes

// The variable that records the choice of makeup category `category` (1 to 9); null for any
// other number.
int* lookSelectionOf(int category);

// Every variable back to 1, as when the library is loaded (a fresh game, in tests).
void resetLookSelection();
