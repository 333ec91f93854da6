return 'version 1.0.0.2 arrived through the hot update'
