# defuse-headless: added with the headless runner
