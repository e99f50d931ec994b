// Keeps the game library definable when only some folders are configured (KIVRA_ONLY).
