// Asks for the full-text index's manifest as soon as the engine runs, ahead of the first search.
loadManifest();
