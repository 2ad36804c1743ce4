// Asks for the full-text index's manifest as soon as the engine runs, ahead of the first search.
loadManifest();

// Section links take the colour of the text around them unless the style sheet gives them one:
// a browser's own link blue is hard to read on the darker styles.
BASE_STYLE += ".tv-sections a{color:inherit}";
