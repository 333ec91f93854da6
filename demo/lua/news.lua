return 'nothing new yet'
