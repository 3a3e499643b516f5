// The search dialog model: its fields, type buttons, targets, methods, options and texts.
