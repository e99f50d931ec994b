// Folder battle/: the battle record and bookkeeping, driver and aftermath, field battle,
// siege and their display. It may use thinking/, campaign/ (hooks, game state), screens/
// and the folders below them; never commands/.
//
// The battles of the season: the attack orders standing on the generals turned into one
// battle per attacked castle (the independents first, then the houses in the season's
// order), each battle's sequence and how much of it is shown, and its aftermath written back
// into the world: castle damage, losses, flight, surrender or death, the castle's new owner.
#pragma once
#include <cstdint>

// Step level run by the season after the independents.
void kassen_phase();
// The attack on the castle is called off (the weak, or all, attackers sent home): true.
bool attack_recheck(uint16_t castle);
// Step level: one whole battle at the castle. An empty attackers list gives no battle.
void battle_run(uint16_t castle);
void battle_visibility();
// Step levels of a battle.
void battle_intro();
void battle_outro();
void battle_close();
void battle_aftermath();
// A defending unit of a fallen castle (index into the defending side) tries to get away.
void flee_attempt(int unit);
// Independent slot s marches on its leader's target (the whole garrison for a joint force):
// the target, or NO_SIRO when no battle follows.
uint16_t independent_attack(uint8_t s);

// Counters for the balance figures: battles fought and castles that changed hands since
// the last yearly line (printed with the harness's --stats at the end of winter's battles).
extern int battles_fought;
extern int castles_taken;
int houses_alive();

// Hands the independents' and the battles' phases to the season (called once at start-up).
void battle_register();
