// The doubly linked list of line strings that holds an edited body.
