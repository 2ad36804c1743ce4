// Reading the full-text index (docs/full-text-index.md): the manifest and the pieces, each
// loaded by a script element so that the page works from file:// as from a web server.
