// Tests of the line list.
