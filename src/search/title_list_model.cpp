// The title list model: lines with kind tags, pages, removal and restore, narrowing and OK.
